#pragma once
#include <filesystem>
#include <string>

namespace plontrik {

// Why a sound file cannot be played, or empty when it can.
std::string WavProblem(const std::filesystem::path& file);

}  // namespace plontrik
