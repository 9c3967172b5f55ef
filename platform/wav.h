#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace plontrik {

// Why the bytes are not a WAV sound the game can play, or empty when they are. The check is
// strict: a file cut short, or one with no sound in it, is refused rather than played up to
// the damage, so the player hears about it once instead of wondering.
std::string WavProblem(std::span<const std::uint8_t> bytes);

// The same for a file, with the reasons of FileProblem for what is not a file.
std::string WavFileProblem(const std::filesystem::path& file);

}  // namespace plontrik
