# The game for Windows, cross-built with mingw-w64 (cmake/mingw-w64.cmake; ./build-windows).
# The same game, session and headless host as the native programs; what Debian has no Windows
# form of is replaced: giflib and an LZMA decoder are compiled from their Debian source
# packages, the design pictures are packed at build time by a native tool (as for the web page)
# and built in compressed, and plontrik-sim's shots get their label text from GDI, as the
# window does (the Linux label text needs SDL_ttf).
enable_language(C)
# Each function and table in a section of its own, so the linker leaves out what no program
# calls: the runtimes are linked in whole, and the zip is counted in bytes.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)
# Linked in: a zlib1.dll beside the program is one more file to lose.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# ---- Libraries from Debian's source packages, fetched into the build folder -----------------
# Debian ships no Windows form of giflib or of an LZMA decoder; their few C files are compiled
# here from the source packages. `apt-get source` needs a deb-src line for the mirror
# (tools/setup.sh: need_deb_src). Sets VAR to the unpacked sources of PACKAGE, or to the cache
# entry PLONTRIK_<VAR>_SOURCE when given.
function(plontrik_debian_source var package)
  string(TOUPPER "${var}" upper)
  set(PLONTRIK_${upper}_SOURCE "" CACHE PATH
    "${package}'s sources (an unpacked source package); fetched with apt-get source when empty")
  set(found "${PLONTRIK_${upper}_SOURCE}")
  if(NOT found)
    set(fetched "${CMAKE_BINARY_DIR}/${package}-source")
    file(GLOB found LIST_DIRECTORIES true "${fetched}/*")
    list(FILTER found EXCLUDE REGEX "[.](dsc|gz|xz|bz2)$")
    if(NOT found)
      message(STATUS "Fetching ${package}'s sources with apt-get source")
      file(MAKE_DIRECTORY "${fetched}")
      execute_process(COMMAND apt-get source -qq ${package}
        WORKING_DIRECTORY "${fetched}" RESULT_VARIABLE failed OUTPUT_QUIET
        ERROR_VARIABLE apt_said)
      file(GLOB found LIST_DIRECTORIES true "${fetched}/*")
      list(FILTER found EXCLUDE REGEX "[.](dsc|gz|xz|bz2)$")
      if(failed OR NOT found)
        message(FATAL_ERROR "${apt_said}\napt-get source ${package} failed: apt needs a deb-src "
          "line for the mirror (./build-windows adds one), or give -DPLONTRIK_${upper}_SOURCE=DIR")
      endif()
    endif()
  endif()
  set(${var} "${found}" PARENT_SCOPE)
endfunction()

plontrik_debian_source(giflib giflib)
# The decoder alone: the game writes no GIF.
add_library(plontrik_giflib STATIC "${giflib}/dgif_lib.c" "${giflib}/gif_err.c"
  "${giflib}/gifalloc.c" "${giflib}/openbsd-reallocarray.c")
target_include_directories(plontrik_giflib SYSTEM PUBLIC "${giflib}")
# Not this project's code: its warnings are its own.
target_compile_options(plontrik_giflib PRIVATE -w)
set_target_properties(plontrik_giflib PROPERTIES C_STANDARD 99)

# The LZMA decoder of Debian's 7zip source package: one C file, in the public domain. It unpacks
# the design pictures (below), which LZMA makes less than half of what gzip leaves.
plontrik_debian_source(lzma_sdk 7zip)
add_library(plontrik_lzma_decoder STATIC "${lzma_sdk}/C/LzmaDec.c")
target_include_directories(plontrik_lzma_decoder SYSTEM PUBLIC "${lzma_sdk}/C")
target_compile_options(plontrik_lzma_decoder PRIVATE -w)

# ---- The design pictures, packed by a native tool and compressed ----------------------------
include(ExternalProject)
ExternalProject_Add(plontrik_native_tools
  SOURCE_DIR "${CMAKE_SOURCE_DIR}/cmake/web-tools"
  BINARY_DIR "${CMAKE_BINARY_DIR}/native-tools"
  # The machine's own compiler, not the toolchain's.
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_CXX_COMPILER=c++
    -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${CMAKE_BINARY_DIR}/native-tools/plontrik_pack_design"
    "${CMAKE_BINARY_DIR}/native-tools/plontrik_decode_gif")
file(GLOB design_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/design/*.png)
# The icon goes into the program as a Windows icon resource instead.
list(FILTER design_pictures EXCLUDE REGEX "/icon[0-9]+[.]png$")
# LZMA's "alone" format: five bytes of properties, the size (left unknown by xz, so the data
# ends with a mark) and the stream. A dictionary as large as the pack finds every repeat in it;
# a larger one would only cost the program memory when it unpacks.
find_program(PLONTRIK_XZ xz REQUIRED)
set(design_pack "${CMAKE_BINARY_DIR}/design.pack")
add_custom_command(OUTPUT "${design_pack}.lzma"
  COMMAND "${CMAKE_BINARY_DIR}/native-tools/plontrik_pack_design" "${design_pack}"
    ${design_pictures}
  COMMAND ${PLONTRIK_XZ} --format=lzma --lzma1=preset=9e,dict=8MiB -kf "${design_pack}"
  DEPENDS plontrik_native_tools "${CMAKE_BINARY_DIR}/native-tools/plontrik_pack_design"
    ${design_pictures}
  VERBATIM)
add_custom_target(plontrik_design_pack DEPENDS "${design_pack}.lzma")

include(cmake/Embed.cmake)

# ---- The libraries, as in the native build ---------------------------------------------------
add_library(plontrik_core STATIC ${plontrik_game_sources}
  platform/gif.cpp
  platform/unpacked_design.cpp
  platform/design_pack.cpp
  platform/png_zlib.cpp
)
target_include_directories(plontrik_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(plontrik_core PUBLIC plontrik_giflib plontrik_lzma_decoder ZLIB::ZLIB)
add_dependencies(plontrik_core plontrik_design_pack)
set(PLONTRIK_EMBED_FUNCTION StoredFile)
plontrik_embed(plontrik_core "${design_pack}.lzma"
  ${CMAKE_SOURCE_DIR}/assets/fonts/LeagueSpartan-Bold.otf)

add_library(plontrik_session STATIC ${plontrik_session_sources})
target_link_libraries(plontrik_session PUBLIC plontrik_core)

add_library(plontrik_headless_host STATIC hosts/headless/headless_host.cpp)
target_link_libraries(plontrik_headless_host PUBLIC plontrik_session)

# plontrik-sim: the same runner, its shots' labels drawn by the Windows host's GDI text
# (cmake/WindowsHost.cmake), so they are the window's.
add_library(plontrik_sim_lib STATIC tools/plontrik-sim/sim.cpp
  tools/plontrik-sim/shot_tools_gdi.cpp)
target_link_libraries(plontrik_sim_lib PUBLIC plontrik_headless_host plontrik_gdi_text)
add_executable(plontrik-sim tools/plontrik-sim/main.cpp)
target_link_libraries(plontrik-sim PRIVATE plontrik_sim_lib)
# Its icon and version information (cmake/WindowsHost.cmake) come with the window's; it stays a
# console program.

# The run-time files lie beside the programs, so a build tree runs as it is.
foreach(file IN LISTS PLONTRIK_RUN_TIME_FILES)
  configure_file(assets/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()

# ---- The window: the Windows host and plontrik.exe --------------------------------------------
include(cmake/WindowsHost.cmake)

# ---- Tests, run under wine ---------------------------------------------------------------------
# The rule tests that need no SDL, no SDL_ttf label text and no POSIX program around them, and the file
# calls of this system, with GoogleTest from the sources of Debian's googletest package. One
# test for CTest: discovering the cases would start wine once more at build time.
if(PLONTRIK_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  add_executable(plontrik_tests
    tests/anger_test.cpp
    tests/browser_input_test.cpp
    tests/caching_rasterizer_test.cpp
    tests/catch_and_sort_test.cpp
    tests/clock_text_test.cpp
    tests/form_load_test.cpp
    tests/frame_test.cpp
    tests/gif_test.cpp
    tests/input_router_test.cpp
    tests/keys_test.cpp
    tests/latches_test.cpp
    tests/os_files_test.cpp
    tests/scheduler_test.cpp
    tests/settings_test.cpp
    tests/shift_test.cpp
    tests/soak_test.cpp
    tests/windows/real_clock_pause_test.cpp
    tests/windows/xinput_pads_test.cpp
    hosts/web/browser_input.cpp)
  target_include_directories(plontrik_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(plontrik_tests PRIVATE
    PLONTRIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
    PLONTRIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(plontrik_tests PRIVATE plontrik_sim_lib plontrik_windows_host gtest_main)
  enable_testing()
  add_test(NAME plontrik_tests COMMAND plontrik_tests)
  # By path: a target here would be run under wine, the build's emulator.
  add_test(NAME imports COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/imports.sh
    $<TARGET_FILE:plontrik> $<TARGET_FILE:plontrik-sim> --test $<TARGET_FILE:plontrik_tests>)
endif()

# ---- plontrik-windows.zip ---------------------------------------------------------------------
# Last in this file: it packs every program defined above it. The window program, where this
# build has one, the headless one, the run-time files, a README and the licences; the programs
# stripped of their debugging information.
set(zip_root "${CMAKE_BINARY_DIR}/zip")
set(zip_folder "${zip_root}/plontrik")
set(zip_programs plontrik-sim)
if(TARGET plontrik)
  list(PREPEND zip_programs plontrik)
endif()
set(zip_commands
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${zip_root}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${zip_folder}/img/hardware" "${zip_folder}/lyd")
set(zip_depends "")
foreach(program IN LISTS zip_programs)
  list(APPEND zip_commands
    COMMAND ${CMAKE_STRIP} -o "${zip_folder}/${program}.exe" "$<TARGET_FILE:${program}>")
  list(APPEND zip_depends ${program})
endforeach()
foreach(file IN LISTS PLONTRIK_RUN_TIME_FILES)
  list(APPEND zip_commands
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/assets/${file}" "${zip_folder}/${file}")
  list(APPEND zip_depends "${CMAKE_SOURCE_DIR}/assets/${file}")
endforeach()
# The texts with Windows line ends, so every Notepad shows their lines. Converted when CMake
# runs, which it does again when one of them changes. giflib's licence asks for its notice
# beside every copy; the LZMA decoder is in the public domain and asks for nothing.
set(zip_texts
  "${CMAKE_SOURCE_DIR}/packaging/windows/README.txt=README.txt"
  "${CMAKE_SOURCE_DIR}/LICENSE=LICENSE.txt"
  "${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-LeagueSpartan.txt=LICENSE-LeagueSpartan.txt"
  "${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt=LICENSE-DejaVu.txt"
  "${giflib}/COPYING=LICENSE-giflib.txt")
foreach(pair IN LISTS zip_texts)
  # At the last "=": a folder's name may hold one.
  string(FIND "${pair}" "=" at REVERSE)
  string(SUBSTRING "${pair}" 0 ${at} from)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${pair}" ${at} -1 to)
  file(READ "${from}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${CMAKE_BINARY_DIR}/zip-texts/${to}" "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${from}")
  list(APPEND zip_commands COMMAND ${CMAKE_COMMAND} -E copy
    "${CMAKE_BINARY_DIR}/zip-texts/${to}" "${zip_folder}/${to}")
  list(APPEND zip_depends "${CMAKE_BINARY_DIR}/zip-texts/${to}")
endforeach()
set(PLONTRIK_ZIP "${CMAKE_BINARY_DIR}/plontrik-windows.zip")
# One folder inside, so unpacking it puts nothing loose beside the zip; every file dated the
# same, so the same sources give the same zip.
add_custom_command(OUTPUT "${PLONTRIK_ZIP}"
  ${zip_commands}
  COMMAND ${CMAKE_COMMAND} -E rm -f "${PLONTRIK_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E chdir "${zip_root}"
    ${CMAKE_COMMAND} -E tar cf "${PLONTRIK_ZIP}" --format=zip "--mtime=2026-01-01 00:00:00 UTC" plontrik
  DEPENDS ${zip_depends}
  VERBATIM)
add_custom_target(plontrik_zip ALL DEPENDS "${PLONTRIK_ZIP}")
