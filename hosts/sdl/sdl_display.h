#pragma once
// Finding the display: SDL's video started on a real one, and the part of it a window may take.
#include <optional>
#include <string>

#include "platform/frame_view.h"

namespace plontrik {

// Starts SDL's video and events; false, with the reason in `why`, when there is no display. Only
// a real display counts: SDL's offscreen and dummy drivers, which show nothing, only when
// SDL_VIDEODRIVER names them.
bool StartVideo(std::string& why);

// The part of display `display` that windows may take (without a desktop's panels); nothing
// when the display does not say.
std::optional<ViewRect> UsableArea(int display);

}  // namespace plontrik
