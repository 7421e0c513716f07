# Cross-builds the Windows programs with Debian's mingw-w64 (the POSIX thread
# model, for std::thread). The libraries Debian has no Windows build of are
# built by scripts/windows-deps.sh into ZENDREL_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

if(NOT ZENDREL_WINDOWS_PREFIX)
  set(ZENDREL_WINDOWS_PREFIX "$ENV{ZENDREL_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${ZENDREL_WINDOWS_PREFIX})
# Qt for Windows, built by scripts/windows-qt.sh into its own folder beside
# the prefix.
if(NOT ZENDREL_WINDOWS_QT)
  set(ZENDREL_WINDOWS_QT "$ENV{ZENDREL_WINDOWS_QT}")
endif()
if(NOT ZENDREL_WINDOWS_QT AND ZENDREL_WINDOWS_PREFIX AND EXISTS "${ZENDREL_WINDOWS_PREFIX}/../qt/lib/cmake/Qt6")
  get_filename_component(ZENDREL_WINDOWS_QT "${ZENDREL_WINDOWS_PREFIX}/../qt" ABSOLUTE)
endif()
if(ZENDREL_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZENDREL_WINDOWS_QT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under Wine; its first start makes a prefix of its own.
find_program(ZENDREL_WINE wine)
if(ZENDREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZENDREL_WINE})
endif()
