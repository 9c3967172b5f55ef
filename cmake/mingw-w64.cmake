# Cross-builds the game for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DPLONTRIK_WINDOWS=ON
# ./build-windows does this and more. The posix thread model, because std::thread and
# std::mutex are missing from the win32 one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PLONTRIK_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${PLONTRIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLONTRIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PLONTRIK_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${PLONTRIK_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PLONTRIK_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${PLONTRIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs no DLL beside it: the C and C++ runtimes and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Programs built here run under wine when CMake or a test needs to run one.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
