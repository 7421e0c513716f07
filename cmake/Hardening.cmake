# Debian's hardening flags for the binaries a package ships: fortified
# functions, stack protector, read-only relocations bound at start. Taken from
# dpkg-buildflags so they follow the distribution; only the hardening part,
# since the build type already chooses optimisation and debug information.
option(ZENDREL_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" OFF)
if(NOT ZENDREL_HARDENING)
  return()
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(zendrel_hardening_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
            "DEB_${kind}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

zendrel_hardening_flags(CPPFLAGS cpp_flags)
zendrel_hardening_flags(CXXFLAGS cxx_flags)
zendrel_hardening_flags(LDFLAGS ld_flags)
message(STATUS "Hardening: ${cpp_flags} ${cxx_flags} ${ld_flags}")
add_compile_options(${cpp_flags} ${cxx_flags})
add_link_options(${ld_flags})
