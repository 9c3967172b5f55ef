#pragma once
// What the settings say about the player's input, applied the same in every host: the window
// and the web page read one settings text and hand it to their router with this.
namespace plontrik {

class InputRouter;
class Settings;

// Hands the router the player's own keys (left, right, drop, up, down, yes, no) and whether
// losing the focus pauses a shift (pause_on_focus_loss; yes unless set).
void UseInputSettings(InputRouter& router, const Settings& settings);

}  // namespace plontrik
