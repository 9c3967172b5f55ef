#pragma once
#include <cstdint>
#include <string>

namespace plontrik {

// Minutes, a colon and seconds, each with a "0" in front when below 10, so a negative
// seconds value keeps its minus sign behind the zero (01:0-2).
std::string ClockText(int minutes, int seconds);

}  // namespace plontrik
