# The portable zip: r3pak.exe with the README and the licence, needing no DLL
# beyond the system's, as the test of the package checks.
set(ZENDREL_WINDOWS_ZIP zendrel-${PROJECT_VERSION}-windows-x86_64.zip)
find_program(ZIP_PROGRAM zip REQUIRED)
set(zip_stage ${CMAKE_BINARY_DIR}/zip/zendrel-${PROJECT_VERSION})
add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip ${CMAKE_BINARY_DIR}/${ZENDREL_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:r3pak> ${zip_stage}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${zip_stage}/README.md
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_stage}/LICENSE.txt
  COMMAND ${CMAKE_STRIP} ${zip_stage}/r3pak.exe
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip ${ZIP_PROGRAM} -qrX ../${ZENDREL_WINDOWS_ZIP} .
  DEPENDS r3pak
  COMMENT "Packing ${ZENDREL_WINDOWS_ZIP}"
  VERBATIM)
