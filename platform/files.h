#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plontrik {

// Why `file` is not a file the game can read, in the words every host uses ("no such file",
// "a folder, not a file", ...), or empty when it is a regular file. Nothing is opened, so a FIFO
// or a device never blocks the game.
std::string FileProblem(const std::filesystem::path& file);

// Reads a whole run-time file of at most `max_bytes` into `bytes`; why not, or empty.
std::string ReadRunTimeFile(const std::filesystem::path& file, std::uintmax_t max_bytes,
                            std::vector<std::uint8_t>& bytes);

}  // namespace plontrik
