#pragma once
// The check of a controller mapping from the settings file, without any device library: the
// settings are read and checked the same in every host.
#include <span>
#include <string>
#include <string_view>

namespace plontrik {

// The names a mapping binds, as the window's device library names a controller's buttons and
// axes: a, b, back, dpup, leftx, lefttrigger, ...
std::span<const std::string_view> ControllerBindingNames();

// Checks a controller mapping in the device library's format (GUID,name,binding,...), as a
// SettingCheck: nothing, or why it is refused. The library itself takes almost anything with a
// name, and says nothing of what it could not use.
std::string CheckControllerMapping(std::string_view value, std::string& normal);

}  // namespace plontrik
