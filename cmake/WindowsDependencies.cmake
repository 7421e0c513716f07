# The libraries of the Windows build, as the same targets the Linux build
# finds: zlib from Debian's mingw package, libdeflate and GoogleTest built by
# scripts/windows-deps.sh into ZENDREL_WINDOWS_PREFIX, and the header-only
# ones copied there. Every program links statically, so that it needs no DLL
# beyond the system's.
if(NOT ZENDREL_WINDOWS_PREFIX OR NOT EXISTS "${ZENDREL_WINDOWS_PREFIX}/lib/libdeflate.a")
  message(FATAL_ERROR "ZENDREL_WINDOWS_PREFIX must name what scripts/windows-deps.sh built (make windows does)")
endif()

# pkg-config reads only the prefix's own .pc files (the window's libraries).
set(ENV{PKG_CONFIG_LIBDIR} "${ZENDREL_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
find_package(PkgConfig REQUIRED)

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

add_library(PkgConfig::DEFLATE STATIC IMPORTED)
set_target_properties(PkgConfig::DEFLATE PROPERTIES
  IMPORTED_LOCATION "${ZENDREL_WINDOWS_PREFIX}/lib/libdeflate.a"
  INTERFACE_INCLUDE_DIRECTORIES "${ZENDREL_WINDOWS_PREFIX}/include")

foreach(header_only fmt::fmt CLI11::CLI11 nlohmann_json::nlohmann_json)
  add_library(${header_only} INTERFACE IMPORTED)
  set_target_properties(${header_only} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ZENDREL_WINDOWS_PREFIX}/include")
endforeach()
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)

# Windows 7's API at least, and the wide one.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
add_link_options(-static)
