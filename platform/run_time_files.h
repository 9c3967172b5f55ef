#pragma once
// The files the game reads at run time from App.Path, as it names them: the pictures of the
// items in flight and the cues. Every host loads them from this list before play, so that no
// tick waits on a disk or a network. The build copies and installs the same files
// (PLONTRIK_RUN_TIME_FILES in CMakeLists.txt; a test holds the two lists together).
#include <array>
#include <string_view>

namespace plontrik {

inline constexpr std::array<std::string_view, 3> kItemPictures = {
    "\\img\\hardware\\obj_cpu.gif", "\\img\\hardware\\obj_ram.gif", "\\img\\hardware\\obj_gfx.gif"};
inline constexpr std::array<std::string_view, 3> kCues = {"\\lyd\\kasse.wav", "\\lyd\\argh.wav",
                                                          "\\lyd\\ching.wav"};

}  // namespace plontrik
