# Cross build of the 64-bit Windows DLL and its test programs with MinGW-w64,
# for 64-bit hosts. The posix thread model, as for i686.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Cross-built tests run under Wine's 64-bit loader, in the prefix that the
# wrapper names. Debian's wine command takes the 32-bit loader whenever it is
# installed, which only hands a 64-bit program on to wine64; this starts
# wine64 itself.
find_program(CORVANE_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env CORVANE_WINE=${CORVANE_WINE64} ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-test-run)
