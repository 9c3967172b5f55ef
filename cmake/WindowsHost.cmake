# The Windows window: the host on Win32 and GDI (hosts/windows/), plontrik.exe with its icon,
# version information and manifest (plontrik-sim.exe gets the same), and the baselines its speed
# is measured against. Included by the Windows build after the core, the session and the
# headless host are defined.
enable_language(RC)

# The label text through GDI, apart from the window: plontrik-sim's shots draw with it too.
add_library(plontrik_gdi_text STATIC hosts/windows/gdi_text.cpp)
target_link_libraries(plontrik_gdi_text PUBLIC plontrik_core gdi32)

add_library(plontrik_windows_host STATIC
  hosts/windows/win_host.cpp
  hosts/windows/gdi_presenter.cpp
  hosts/windows/win_audio.cpp
  hosts/windows/xinput_pads.cpp
)
# XInput is loaded at run time (hosts/windows/xinput_pads.cpp): only its header is needed.
target_link_libraries(plontrik_windows_host PUBLIC plontrik_session plontrik_gdi_text gdi32 user32
  winmm)

# What the window programs share whatever their host: the command line, recording, replaying.
add_library(plontrik_window_program STATIC app/window_program/window_program.cpp)
target_link_libraries(plontrik_window_program PUBLIC plontrik_headless_host)

# The icon, from the game's icon pictures, each kept as PNG inside it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(plontrik_ico "${CMAKE_CURRENT_BINARY_DIR}/plontrik.ico")
add_custom_command(OUTPUT "${plontrik_ico}"
  COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/make_ico.py"
          "${plontrik_ico}" "${CMAKE_CURRENT_SOURCE_DIR}/assets/design/icon32.png"
          "${CMAKE_CURRENT_SOURCE_DIR}/assets/design/icon64.png"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/make_ico.py"
          "${CMAKE_CURRENT_SOURCE_DIR}/assets/design/icon32.png"
          "${CMAKE_CURRENT_SOURCE_DIR}/assets/design/icon64.png"
  VERBATIM)

# Each program's resources: the icon, the version information and the manifest.
function(plontrik_windows_resources target description)
  set(PLONTRIK_PROGRAM "${target}")
  set(PLONTRIK_DESCRIPTION "${description}")
  set(PLONTRIK_ICO "${plontrik_ico}")
  set(PLONTRIK_VERSION4 "${PROJECT_VERSION}.0")
  string(REPLACE "." "," PLONTRIK_VERSION_COMMAS "${PROJECT_VERSION}.0")
  set(PLONTRIK_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${target}.exe.manifest")
  configure_file("${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/plontrik.exe.manifest"
    "${PLONTRIK_MANIFEST}" @ONLY)
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/plontrik.rc.in" "${rc}" @ONLY)
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${plontrik_ico};${PLONTRIK_MANIFEST}")
  target_sources(${target} PRIVATE "${rc}")
endfunction()

# A window program: no console of its own (it writes to the one it was started from), wide
# arguments, and nothing but Windows' own DLLs at run time.
function(plontrik_windows_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE -municode -static)
endfunction()

add_executable(plontrik app/plontrik_windows.cpp)
target_link_libraries(plontrik PRIVATE plontrik_windows_host plontrik_window_program)
plontrik_windows_program(plontrik)
plontrik_windows_resources(plontrik "Plontrik")
plontrik_windows_resources(plontrik-sim "Plontrik scenario runner")

if(PLONTRIK_BENCH)
  # The least a Windows program does to show a 640 x 480 frame: exec to the first frame, idle,
  # and a loop drawing the whole frame every pass (bench/windows_speed.sh).
  add_executable(plontrik_bare_win32 bench/bare_win32.cpp)
  target_include_directories(plontrik_bare_win32 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(plontrik_bare_win32 PRIVATE gdi32 user32 winmm)
  plontrik_windows_program(plontrik_bare_win32)
  add_executable(plontrik_win_startup_probe bench/win_startup_probe.cpp)
  target_link_libraries(plontrik_win_startup_probe PRIVATE plontrik_windows_host)
  plontrik_windows_program(plontrik_win_startup_probe)
endif()
