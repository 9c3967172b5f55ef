# The game for Windows, cross-built with mingw-w64 (cmake/mingw-w64.cmake; ./build-windows).
# The same game, session and headless host as the native programs; what Debian has no Windows
# form of is replaced: giflib is compiled from its Debian source package, the design pictures
# are packed at build time by a native tool (as for the web page) and built in compressed, and
# plontrik-sim's shots have no label text (the label font needs SDL_ttf).
enable_language(C)
# Linked in: a zlib1.dll beside the program is one more file to lose.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# ---- giflib from Debian's source package, fetched into the build folder ---------------------
# `apt-get source` needs a deb-src line for the mirror (tools/setup.sh: need_deb_src).
set(PLONTRIK_GIFLIB_SOURCE "" CACHE PATH
  "giflib's sources (an unpacked giflib source package); fetched with apt-get source when empty")
set(giflib "${PLONTRIK_GIFLIB_SOURCE}")
if(NOT giflib)
  set(fetched "${CMAKE_BINARY_DIR}/giflib-source")
  file(GLOB giflib LIST_DIRECTORIES true "${fetched}/giflib-*")
  list(FILTER giflib EXCLUDE REGEX "[.](dsc|gz|xz|bz2)$")
  if(NOT giflib)
    message(STATUS "Fetching giflib's sources with apt-get source")
    file(MAKE_DIRECTORY "${fetched}")
    execute_process(COMMAND apt-get source -qq giflib
      WORKING_DIRECTORY "${fetched}" RESULT_VARIABLE failed OUTPUT_QUIET
      ERROR_VARIABLE apt_said)
    file(GLOB giflib LIST_DIRECTORIES true "${fetched}/giflib-*")
    list(FILTER giflib EXCLUDE REGEX "[.](dsc|gz|xz|bz2)$")
    if(failed OR NOT giflib)
      message(FATAL_ERROR "${apt_said}\napt-get source giflib failed: apt needs a deb-src line for the "
        "mirror (./build-windows adds one), or give -DPLONTRIK_GIFLIB_SOURCE=DIR")
    endif()
  endif()
endif()
# The decoder alone: the game writes no GIF.
add_library(plontrik_giflib STATIC "${giflib}/dgif_lib.c" "${giflib}/gif_err.c"
  "${giflib}/gifalloc.c" "${giflib}/openbsd-reallocarray.c")
target_include_directories(plontrik_giflib SYSTEM PUBLIC "${giflib}")
# Not this project's code: its warnings are its own.
target_compile_options(plontrik_giflib PRIVATE -w)
set_target_properties(plontrik_giflib PROPERTIES C_STANDARD 99)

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
find_program(PLONTRIK_GZIP gzip REQUIRED)
set(design_pack "${CMAKE_BINARY_DIR}/design.pack")
add_custom_command(OUTPUT "${design_pack}.gz"
  COMMAND "${CMAKE_BINARY_DIR}/native-tools/plontrik_pack_design" "${design_pack}"
    ${design_pictures}
  COMMAND ${PLONTRIK_GZIP} -9nf "${design_pack}"
  DEPENDS plontrik_native_tools "${CMAKE_BINARY_DIR}/native-tools/plontrik_pack_design"
    ${design_pictures}
  VERBATIM)
add_custom_target(plontrik_design_pack DEPENDS "${design_pack}.gz")

include(cmake/Embed.cmake)

# ---- The libraries, as in the native build ---------------------------------------------------
add_library(plontrik_core STATIC ${plontrik_game_sources}
  platform/gif.cpp
  platform/inflated_design.cpp
  platform/design_pack.cpp
  platform/png_zlib.cpp
)
target_include_directories(plontrik_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(plontrik_core PUBLIC plontrik_giflib ZLIB::ZLIB)
add_dependencies(plontrik_core plontrik_design_pack)
set(PLONTRIK_EMBED_FUNCTION StoredFile)
plontrik_embed(plontrik_core "${design_pack}.gz"
  ${CMAKE_SOURCE_DIR}/assets/fonts/LeagueSpartan-Bold.otf)

add_library(plontrik_session STATIC ${plontrik_session_sources})
target_link_libraries(plontrik_session PUBLIC plontrik_core)

add_library(plontrik_headless_host STATIC platform/headless/headless_host.cpp)
target_link_libraries(plontrik_headless_host PUBLIC plontrik_session)

# plontrik-sim: the same runner, its shots without label text.
add_library(plontrik_sim_lib STATIC tools/plontrik-sim/sim.cpp
  tools/plontrik-sim/shot_tools_no_labels.cpp)
target_link_libraries(plontrik_sim_lib PUBLIC plontrik_headless_host)
add_executable(plontrik-sim tools/plontrik-sim/main.cpp)
target_link_libraries(plontrik-sim PRIVATE plontrik_sim_lib)

# The run-time files lie beside the programs, so a build tree runs as it is.
foreach(file IN LISTS PLONTRIK_RUN_TIME_FILES)
  configure_file(assets/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()

# ---- The window: the Windows host and plontrik.exe --------------------------------------------
include(cmake/WindowsHost.cmake)

# ---- Tests, run under wine ---------------------------------------------------------------------
# The rule tests that need no SDL, no label text and no POSIX program around them, and the file
# calls of this system, with GoogleTest from the sources of Debian's googletest package. One
# test for CTest: discovering the cases would start wine once more at build time.
if(PLONTRIK_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  add_executable(plontrik_tests
    tests/anger_test.cpp
    tests/browser_input_test.cpp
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
    tests/shift_test.cpp
    tests/soak_test.cpp
    tests/windows/xinput_pads_test.cpp
    platform/web/browser_input.cpp)
  target_include_directories(plontrik_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(plontrik_tests PRIVATE
    PLONTRIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
    PLONTRIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(plontrik_tests PRIVATE plontrik_sim_lib plontrik_windows_host gtest_main)
  enable_testing()
  add_test(NAME plontrik_tests COMMAND plontrik_tests)
  # By path: a target here would be run under wine, the build's emulator.
  add_test(NAME imports COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/imports.sh
    $<TARGET_FILE:plontrik-sim> $<TARGET_FILE:plontrik_tests>)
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
set(zip_texts
  "packaging/windows/README.txt=README.txt"
  "LICENSE=LICENSE.txt"
  "assets/fonts/LICENSE-LeagueSpartan.txt=LICENSE-LeagueSpartan.txt"
  "assets/fonts/LICENSE-DejaVu.txt=LICENSE-DejaVu.txt")
foreach(pair IN LISTS zip_texts)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  list(APPEND zip_commands
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${from}" "${zip_folder}/${to}")
  list(APPEND zip_depends "${CMAKE_SOURCE_DIR}/${from}")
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
