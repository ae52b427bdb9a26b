# CMake toolchain for cross-building to Windows x64 with Debian's mingw-w64 (POSIX threads flavour,
# so std::thread and friends work). Used for Qt itself and, later, for Galvora.
#
# Besides the mingw sysroot, find_* look in the Windows build cache made by
# scripts/build-windows.sh: the cross-built Qt prefix and the Firebird client folder
# (headers + libfbclient.dll.a). The cache is $GALVORA_WINDOWS_CACHE, or
# ~/.cache/galvora-windows when that is not set; -DGALVORA_WINDOWS_CACHE=... also works.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GALVORA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${GALVORA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GALVORA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${GALVORA_MINGW_TRIPLE}-windres)
set(CMAKE_AR           /usr/bin/${GALVORA_MINGW_TRIPLE}-ar     CACHE FILEPATH "mingw-w64 ar")
set(CMAKE_RANLIB       /usr/bin/${GALVORA_MINGW_TRIPLE}-ranlib CACHE FILEPATH "mingw-w64 ranlib")

if(NOT GALVORA_WINDOWS_CACHE)
  if(DEFINED ENV{GALVORA_WINDOWS_CACHE} AND NOT "$ENV{GALVORA_WINDOWS_CACHE}" STREQUAL "")
    set(GALVORA_WINDOWS_CACHE "$ENV{GALVORA_WINDOWS_CACHE}")
  else()
    set(GALVORA_WINDOWS_CACHE "$ENV{HOME}/.cache/galvora-windows")
  endif()
endif()
# try_compile() projects re-read this file: hand the value on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GALVORA_WINDOWS_CACHE)

set(CMAKE_FIND_ROOT_PATH
  /usr/${GALVORA_MINGW_TRIPLE}
  ${GALVORA_WINDOWS_CACHE}/qt-6.4.2-mingw
  ${GALVORA_WINDOWS_CACHE}/firebird
  ${GALVORA_WINDOWS_CACHE}/deps
)

# Build-time programs come from the host; libraries, headers and CMake packages only from the
# Windows side.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
