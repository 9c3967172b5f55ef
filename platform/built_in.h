#pragma once
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace plontrik {

// A design picture built into the program, by the name of its source PNG ("yard.png"); it
// comes out named `name`. Nothing when there is no such picture.
PictureRef BuiltInPicture(std::string_view file, std::string name);

}  // namespace plontrik
