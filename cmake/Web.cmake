# The game as a web page, built with Emscripten (`emcmake cmake -S . -B build-web`; ./run-web).
# The output is a folder of static files, site/ in the build folder: the page, the game as
# WebAssembly, the design pictures, the item pictures, the sounds and the label font.
# The same game, rules and scheduler as the native programs; only the host differs
# (platform/web/), and what has no WebAssembly form here is replaced: the browser decodes the
# item GIFs and draws the label text, and the design pictures are packed at build time by a
# native tool rather than built in with .incbin.
set(site "${CMAKE_BINARY_DIR}/site")
# DWARF in the module would triple its size; a Debug build keeps it.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_link_options(-g0)
endif()

add_library(plontrik_web_game STATIC
  game/frm_game.cpp
  game/keyboard.cpp
  game/screen_flow.cpp
  play/play_tick.cpp
  play/throw.cpp
  play/item_sorted.cpp
  play/anger.cpp
  play/shift_clock.cpp
  render/draw_scene.cpp
  render/clock_text.cpp
  render/window.cpp
  platform/picture.cpp
  platform/raster.cpp
  platform/surface.cpp
  platform/scheduler.cpp
  platform/random.cpp
  platform/host.cpp
  platform/printable.cpp
  platform/files.cpp
  platform/wav.cpp
  platform/built_in.cpp
  platform/window_layers.cpp
  platform/web/browser_gif.cpp
  platform/web/design_pack.cpp
)
target_include_directories(plontrik_web_game PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(plontrik platform/web/main.cpp platform/web/web_host.cpp
  platform/web/canvas_text.cpp)
target_link_libraries(plontrik PRIVATE plontrik_web_game)
set_target_properties(plontrik PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
target_link_options(plontrik PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_plontrik_test_advance,_plontrik_test_random,_plontrik_test_now,_plontrik_test_ended"
  "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall")

# The design pictures, decoded by a native tool with the window's PNG code, packed and gzipped:
# the browser unpacks them (DecompressionStream) before the game starts.
include(ExternalProject)
ExternalProject_Add(plontrik_web_tools
  SOURCE_DIR "${CMAKE_SOURCE_DIR}/cmake/web-tools"
  BINARY_DIR "${CMAKE_BINARY_DIR}/web-tools"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
file(GLOB design_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/design/*.png)
list(FILTER design_pictures EXCLUDE REGEX "/icon[0-9]+[.]png$")
find_program(PLONTRIK_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${site}/design.bin"
  COMMAND "${CMAKE_BINARY_DIR}/web-tools/plontrik_pack_design" "${CMAKE_BINARY_DIR}/design.pack"
    ${design_pictures}
  COMMAND ${PLONTRIK_GZIP} -9nf "${CMAKE_BINARY_DIR}/design.pack"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${site}"
  COMMAND ${CMAKE_COMMAND} -E rename "${CMAKE_BINARY_DIR}/design.pack.gz" "${site}/design.bin"
  DEPENDS plontrik_web_tools ${design_pictures}
  VERBATIM)

# The page and the run-time files beside it, as the window has them beside the program.
set(site_files "${site}/design.bin")
foreach(file web/index.html web/page.js web/style.css assets/img/hardware/obj_cpu.gif
             assets/img/hardware/obj_ram.gif assets/img/hardware/obj_gfx.gif
             assets/lyd/kasse.wav assets/lyd/argh.wav assets/lyd/ching.wav
             assets/fonts/LeagueSpartan-Bold.otf assets/fonts/LICENSE-LeagueSpartan.txt
             assets/design/icon32.png)
  string(REGEX REPLACE "^(web|assets)/" "" to "${file}")
  if(to STREQUAL "design/icon32.png")
    set(to icon.png)
  endif()
  add_custom_command(OUTPUT "${site}/${to}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${file}" "${site}/${to}"
    DEPENDS "${CMAKE_SOURCE_DIR}/${file}"
    VERBATIM)
  list(APPEND site_files "${site}/${to}")
endforeach()
add_custom_target(plontrik_site ALL DEPENDS ${site_files})
add_dependencies(plontrik plontrik_site)
