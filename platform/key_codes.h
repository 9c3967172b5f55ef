#pragma once
#include <cstdint>

// The key codes the game reads: Windows virtual key codes, which every host translates its own
// keys into. The rules, the scenario runner's key names and the tests use these names.
namespace plontrik::vk {

constexpr std::int16_t Enter = 13;
constexpr std::int16_t Space = 32;
constexpr std::int16_t Left = 37;
constexpr std::int16_t Up = 38;
constexpr std::int16_t Right = 39;
constexpr std::int16_t Down = 40;
constexpr std::int16_t J = 74;
constexpr std::int16_t N = 78;

}  // namespace plontrik::vk
