# The game as a web page, built with Emscripten (`emcmake cmake -S . -B build-web`; ./run-web).
# The output is a folder of static files, site/ in the build folder: the page, the game as
# WebAssembly, the design pictures, the item pictures, the sounds and the label font.
# The same game, rules and scheduler as the native programs; only the host differs
# (hosts/web/), and what has no WebAssembly form here is replaced: the browser decodes the
# item GIFs and draws the label text, and the design pictures are packed at build time by a
# native tool rather than built in with .incbin.
set(site "${CMAKE_BINARY_DIR}/site")
# DWARF in the module would triple its size; a Debug build keeps it.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_link_options(-g0)
endif()
# A Release build optimised for size: the module is 227 kB instead of 267, and its first frame
# came 130-530 ms sooner in every run side by side with -O3 (docs/speed.md), and play's CPU
# was the same within the noise. Later options win, so this comes after -O3.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_options(-Os)
  add_link_options(-Os)
endif()

add_library(plontrik_web_game STATIC ${plontrik_game_sources} ${plontrik_input_sources}
  hosts/web/browser_gif.cpp
  hosts/web/design_pack.cpp
  hosts/web/design_format.cpp
)
target_include_directories(plontrik_web_game PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(plontrik app/web_main.cpp hosts/web/web_host.cpp
  hosts/web/browser_input.cpp
  hosts/web/canvas_text.cpp
  session/json.cpp
  session/script.cpp
  session/game_state.cpp
  session/recording.cpp
  session/replay.cpp)
target_link_libraries(plontrik PRIVATE plontrik_web_game)
set_target_properties(plontrik PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
# The tests' page runs on a virtual clock the test moves (tests/web/run.js); a page built for
# players (./run-web) has no such clock and exports no calls for it.
include(CMakeDependentOption)
cmake_dependent_option(PLONTRIK_WEB_TEST_HOOKS
  "Build the page with the tests' virtual clock and its calls" ON "PLONTRIK_TESTS" OFF)
set(exported _main _malloc _free _plontrik_set_pause_on_focus_loss _plontrik_set_scale
  _plontrik_restart _plontrik_touch _plontrik_touch_pause _plontrik_touch_menu _plontrik_touch_screen
  _plontrik_set_language _plontrik_sounds_in)
if(PLONTRIK_WEB_TEST_HOOKS)
  target_compile_definitions(plontrik PRIVATE PLONTRIK_WEB_TEST_HOOKS)
  list(APPEND exported _plontrik_test_advance _plontrik_test_random _plontrik_test_now
    _plontrik_test_ended _plontrik_test_held _plontrik_test_latched)
endif()
list(JOIN exported "," exported)
target_link_options(plontrik PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=${exported}"
  "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall")

# The design pictures, decoded by a native tool with the window's PNG code, packed and gzipped:
# the browser unpacks them (DecompressionStream) before the game starts. Measured side by side,
# this reached the first frame sooner than shipping the PNGs for the browser to decode.
include(ExternalProject)
ExternalProject_Add(plontrik_web_tools
  SOURCE_DIR "${CMAKE_SOURCE_DIR}/cmake/web-tools"
  BINARY_DIR "${CMAKE_BINARY_DIR}/web-tools"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${CMAKE_BINARY_DIR}/web-tools/plontrik_pack_design"
    "${CMAKE_BINARY_DIR}/web-tools/plontrik_decode_gif")
# Three packs: design.bin with the yard and everything in it, which has no words, and the panels
# of each language, design-da.bin and design-en.bin. The page fetches the panels of the language
# it shows, and the others only when the player switches. An English panel is the Danish one
# with other words, so design-en.bin holds each as patches over its Danish drawing (a sixth of
# the bytes), and the page fetches the Danish panels too when it shows English first. The rule
# tests read every picture from one pack, each as it is.
file(GLOB design_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/design/*.png)
list(FILTER design_pictures EXCLUDE REGEX "/icon[0-9]+[.]png$")
set(panels_en ${design_pictures})
list(FILTER panels_en INCLUDE REGEX "_en[.]png$")
# The Danish drawing of each English panel.
string(REGEX REPLACE "_en[.]png" ".png" panels_da "${panels_en}")
set(pack_args_en "")
foreach(en da IN ZIP_LISTS panels_en panels_da)
  list(APPEND pack_args_en "${en}=${da}")
endforeach()
set(design_common ${design_pictures})
list(REMOVE_ITEM design_common ${panels_en} ${panels_da})
# The page's own drawings of the panels that name keys, for a touch screen (assets/web/), in
# the packs of their language, each against the game's drawing in that language (only its keys
# and prompt differ: some 5 kB each).
file(GLOB touch_da CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/web/*_touch.png)
foreach(touch IN LISTS touch_da)
  string(REGEX REPLACE ".*/([^/]*)_touch[.]png$" "${CMAKE_SOURCE_DIR}/assets/design/\\1" own
    "${touch}")
  string(REGEX REPLACE "[.]png$" "_en.png" touch_en "${touch}")
  list(APPEND pack_args_da "${touch}=${own}.png")
  list(APPEND pack_args_en "${touch_en}=${own}_en.png")
  list(APPEND touch_pictures_da "${touch}" "${own}.png")
  list(APPEND touch_pictures_en "${touch_en}")
endforeach()
find_program(PLONTRIK_GZIP gzip REQUIRED)
# The module gzipped under its own name, 0.1 MB where it was 0.23: a static host may compress
# nothing, and the page unpacks it as it comes (web/page/loading.js).
add_custom_command(TARGET plontrik POST_BUILD
  COMMAND ${PLONTRIK_GZIP} -9nf "${site}/plontrik.wasm"
  COMMAND ${CMAKE_COMMAND} -E rename "${site}/plontrik.wasm.gz" "${site}/plontrik.wasm"
  VERBATIM)
foreach(part common da en)
  set(pack_args "")
  if(part STREQUAL "common")
    set(name design)
    set(pictures ${design_common})
  elseif(part STREQUAL "en")
    set(name design-en)
    set(pictures ${panels_en} ${panels_da} ${touch_pictures_en})
    set(pack_args ${pack_args_en})
  else()
    set(name design-${part})
    set(pictures ${panels_da} ${touch_pictures_da})
    set(pack_args ${panels_da} ${pack_args_da})
  endif()
  if(NOT pack_args)
    set(pack_args ${pictures})
  endif()
  set(pack "${CMAKE_BINARY_DIR}/${name}.pack")
  add_custom_command(OUTPUT "${site}/${name}.bin" "${pack}"
    COMMAND "${CMAKE_BINARY_DIR}/web-tools/plontrik_pack_design" "${pack}" ${pack_args}
    COMMAND ${PLONTRIK_GZIP} -9nkf "${pack}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${site}"
    COMMAND ${CMAKE_COMMAND} -E rename "${pack}.gz" "${site}/${name}.bin"
    # The tool itself too: a change in how it packs repacks the pictures.
    DEPENDS plontrik_web_tools "${CMAKE_BINARY_DIR}/web-tools/plontrik_pack_design" ${pictures}
    VERBATIM)
endforeach()
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/design-all.pack"
  COMMAND "${CMAKE_BINARY_DIR}/web-tools/plontrik_pack_design"
    "${CMAKE_BINARY_DIR}/design-all.pack" ${design_pictures}
  DEPENDS plontrik_web_tools "${CMAKE_BINARY_DIR}/web-tools/plontrik_pack_design"
    ${design_pictures}
  VERBATIM)

# The page and the run-time files beside it, as the window has them beside the program. The
# page's script fetches the files the build lists (PLONTRIK_RUN_TIME_FILES).
list(JOIN PLONTRIK_RUN_TIME_FILES "," run_time_files)
# The page's script in its pieces, in the order they run: the game's side last, as it starts
# what the others define.
set(page_script web/page/loading.js web/page/first_look.js web/page/controls.js
  web/page/sound.js web/page/input.js web/page/offline.js web/page/game.js)
list(TRANSFORM page_script PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE page_script_paths)
list(JOIN page_script_paths "," page_script_list)
add_custom_command(OUTPUT "${site}/index.html"
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/web/index.html
    -DCSS=${CMAKE_SOURCE_DIR}/web/style.css -DWORDS=${CMAKE_SOURCE_DIR}/web/words.js
    -DJS=${page_script_list} -DLIKENESS=${CMAKE_SOURCE_DIR}/web/likeness.js
    -DFILES=${run_time_files} -DOUT=${site}/index.html
    -P ${CMAKE_SOURCE_DIR}/cmake/inline_page.cmake
  DEPENDS web/index.html web/style.css web/words.js ${page_script} web/likeness.js
    cmake/inline_page.cmake
  VERBATIM)
set(site_files "${site}/design.bin" "${site}/design-da.bin" "${site}/design-en.bin"
  "${site}/index.html")
list(TRANSFORM PLONTRIK_RUN_TIME_FILES PREPEND assets/ OUTPUT_VARIABLE run_time_sources)
foreach(file ${run_time_sources}
             assets/fonts/LeagueSpartan-Bold.otf assets/fonts/LICENSE-LeagueSpartan.txt
             assets/design/icon32.png)
  string(REGEX REPLACE "^(web|assets)/" "" to "${file}")
  if(to STREQUAL "design/icon32.png")
    set(to icon.png)
  endif()
  # The sounds gzipped, a third of their bytes saved; the page unpacks them under their names.
  if(to MATCHES "[.]wav$")
    add_custom_command(OUTPUT "${site}/${to}.gz"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${file}" "${site}/${to}"
      COMMAND ${PLONTRIK_GZIP} -9nf "${site}/${to}"
      DEPENDS "${CMAKE_SOURCE_DIR}/${file}"
      VERBATIM)
    list(APPEND site_files "${site}/${to}.gz")
    continue()
  endif()
  add_custom_command(OUTPUT "${site}/${to}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${file}" "${site}/${to}"
    DEPENDS "${CMAKE_SOURCE_DIR}/${file}"
    VERBATIM)
  list(APPEND site_files "${site}/${to}")
endforeach()
# What makes the page installable on a phone: the manifest and its icons.
foreach(file web/manifest.webmanifest assets/web/icon192.png assets/web/icon512.png)
  get_filename_component(to "${file}" NAME)
  add_custom_command(OUTPUT "${site}/${to}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${file}" "${site}/${to}"
    DEPENDS "${CMAKE_SOURCE_DIR}/${file}"
    VERBATIM)
  list(APPEND site_files "${site}/${to}")
endforeach()
add_custom_target(plontrik_site ALL DEPENDS ${site_files})
add_dependencies(plontrik plontrik_site)

# The service worker last, with every file of the site and its hash in it: the module too, so
# it follows the link of the game.
add_custom_command(OUTPUT "${site}/sw.js"
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DIN=${CMAKE_SOURCE_DIR}/web/sw.js -DOUT=${site}/sw.js
    -P ${CMAKE_SOURCE_DIR}/cmake/service_worker.cmake
  DEPENDS plontrik ${site_files} web/sw.js cmake/service_worker.cmake
  VERBATIM)
add_custom_target(plontrik_offline ALL DEPENDS "${site}/sw.js")

# The rule tests (the scenarios on virtual time) in WebAssembly under node, with GoogleTest from
# the sources of Debian's googletest package. Linked as one file: node's fetch refuses the path
# a separate .wasm would be fetched by.
if(PLONTRIK_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # The run-time files as the tests' App.Path, with the item pictures already decoded, as the
  # page's loader leaves them.
  set(test_files "")
  foreach(kind cpu ram gfx)
    set(rgba "${CMAKE_BINARY_DIR}/test-files/decoded/app/img/hardware/obj_${kind}.gif.rgba")
    add_custom_command(OUTPUT "${rgba}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/test-files/decoded/app/img/hardware"
      COMMAND "${CMAKE_BINARY_DIR}/web-tools/plontrik_decode_gif"
        "${CMAKE_SOURCE_DIR}/assets/img/hardware/obj_${kind}.gif" "${rgba}"
      DEPENDS plontrik_web_tools "${CMAKE_SOURCE_DIR}/assets/img/hardware/obj_${kind}.gif"
      VERBATIM)
    list(APPEND test_files "${rgba}")
  endforeach()
  # design.bin through its target: two targets naming the file would each run its command, at
  # the same time in a parallel build, and one would take the other's half-made file.
  add_custom_target(plontrik_web_test_files DEPENDS ${test_files}
    "${CMAKE_BINARY_DIR}/design-all.pack")
  add_dependencies(plontrik_web_test_files plontrik_site)

  add_executable(plontrik_web_rules
    tests/anger_test.cpp
    tests/caching_rasterizer_test.cpp
    tests/catch_and_sort_test.cpp
    tests/clock_text_test.cpp
    tests/form_load_test.cpp
    tests/frame_test.cpp
    tests/keys_test.cpp
    tests/latches_test.cpp
    tests/scheduler_test.cpp
    tests/shift_test.cpp
    tests/soak_test.cpp
    hosts/headless/headless_host.cpp
    tools/plontrik-sim/sim.cpp
    session/json.cpp
    session/script.cpp
    session/game_state.cpp
    session/recording.cpp
    session/replay.cpp)
  add_dependencies(plontrik_web_rules plontrik_web_test_files)
  target_include_directories(plontrik_web_rules PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(plontrik_web_rules PRIVATE PLONTRIK_BUILD_DIR="/app")
  target_compile_options(plontrik_web_rules PRIVATE -fexceptions)
  target_link_libraries(plontrik_web_rules PRIVATE plontrik_web_game gtest_main)
  target_link_options(plontrik_web_rules PRIVATE -fexceptions -sENVIRONMENT=node -sSINGLE_FILE=1
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/design-all.pack@/design.pack"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/lyd@/app/lyd"
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/img@/app/img"
    "SHELL:--embed-file ${CMAKE_BINARY_DIR}/test-files/decoded@/decoded")
  enable_testing()
  # The page's download, all of it, within what a phone on a slow connection can take at once.
  add_test(NAME site_size COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DMOST=2000000
    -P ${CMAKE_SOURCE_DIR}/cmake/site_size.cmake)
  add_test(NAME plontrik_web_rules COMMAND node "$<TARGET_FILE:plontrik_web_rules>")
  # The arrows of the layout, as the native tests check them; here it is the page's entry that
  # must be compiled into the page alone.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # By its path: a target here would be run under node, the build's emulator.
  add_test(NAME arrows COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_arrows.py
    --source ${CMAKE_SOURCE_DIR} --build ${CMAKE_BINARY_DIR})
endif()
plontrik_write_target_kinds()
