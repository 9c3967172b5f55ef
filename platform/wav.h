#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace plontrik {

// Why the bytes are not a WAV sound the game can play, or empty when they are. The check is
// strict: a file cut short, or one with no sound in it, is refused rather than played up to
// the damage, so the player hears about it once instead of wondering.
std::string WavProblem(std::span<const std::uint8_t> bytes);

// The same for a file, with the reasons of FileProblem for what is not a file.
std::string WavFileProblem(const std::filesystem::path& file);

// A copy of a WAV sound WavProblem accepts with every sample at `percent` (0 to 100) of its
// loudness, for a system call that plays a sound as it is; other bytes are copied as they are.
std::vector<std::uint8_t> WavAtVolume(std::span<const std::uint8_t> bytes, int percent);

}  // namespace plontrik
