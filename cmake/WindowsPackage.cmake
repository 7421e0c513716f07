# The portable zip: r3pak.exe, and with the window zendrel.exe beside the Qt
# DLLs, plugins and translations it loads (scripts/windows-bundle.sh), with
# the README and the licence; nothing needed beyond the system's DLLs, as
# the test of the package checks. The installer takes the same folder.
set(ZENDREL_WINDOWS_ZIP zendrel-${PROJECT_VERSION}-windows-x86_64.zip)
find_program(ZIP_PROGRAM zip REQUIRED)
set(zip_stage ${CMAKE_BINARY_DIR}/zip/zendrel-${PROJECT_VERSION})
set(zip_programs $<TARGET_FILE:r3pak>)
set(zip_strip COMMAND ${CMAKE_STRIP} ${zip_stage}/r3pak.exe)
set(zip_bundle)
if(ZENDREL_GUI)
  list(APPEND zip_programs $<TARGET_FILE:zendrel>)
  list(APPEND zip_strip COMMAND ${CMAKE_STRIP} ${zip_stage}/zendrel.exe)
  set(zip_bundle COMMAND sh -c "\"$0\" \"$1\" >\"$1/../bundled.txt\""
                 ${PROJECT_SOURCE_DIR}/scripts/windows-bundle.sh ${zip_stage})
endif()
add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip ${CMAKE_BINARY_DIR}/${ZENDREL_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${zip_programs} ${zip_stage}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${zip_stage}/README.md
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_stage}/LICENSE.txt
  ${zip_strip}
  ${zip_bundle}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip ${ZIP_PROGRAM} -qrX ../${ZENDREL_WINDOWS_ZIP} .
  DEPENDS r3pak $<$<BOOL:${ZENDREL_GUI}>:zendrel>
  COMMENT "Packing ${ZENDREL_WINDOWS_ZIP}"
  VERBATIM)

# The installer, made by Debian's makensis from the zip's folder.
if(ZENDREL_GUI)
  find_program(MAKENSIS_PROGRAM makensis REQUIRED)
  set(ZENDREL_WINDOWS_INSTALLER Zendrel-${PROJECT_VERSION}-setup.exe)
  add_custom_target(windows_installer
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-icon.sh ${CMAKE_BINARY_DIR}/zip/zendrel.ico
    COMMAND ${MAKENSIS_PROGRAM} -V2 -DSTAGE=${zip_stage} -DVERSION=${PROJECT_VERSION}
            -DICON=${CMAKE_BINARY_DIR}/zip/zendrel.ico -DOUTFILE=${CMAKE_BINARY_DIR}/${ZENDREL_WINDOWS_INSTALLER}
            ${PROJECT_SOURCE_DIR}/packaging/windows/zendrel.nsi
    DEPENDS windows_zip
    COMMENT "Building ${ZENDREL_WINDOWS_INSTALLER}"
    VERBATIM)
endif()
