/*
 * Applies the player's input settings to an InputRouter: whether losing the focus pauses, true
 * unless set, and for each action the keys named by the setting of the same name.
 */
#include "session/player_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session/input_router.h"
#include "session/key_names.h"
#include "session/settings.h"

namespace plontrik {

namespace {

constexpr std::pair<std::string_view, Action> kActionKeys[] = {
    {"left", Action::kLeft}, {"right", Action::kRight}, {"drop", Action::kDrop},
    {"up", Action::kUp},     {"down", Action::kDown},   {"yes", Action::kYes},
    {"no", Action::kNo},
};

}  // namespace

void UseInputSettings(InputRouter& router, const Settings& settings) {
  router.SetPauseOnFocusLoss(settings.Bool("pause_on_focus_loss").value_or(true));
  for (const auto& [name, action] : kActionKeys) {
    const std::optional<std::string> value = settings.Get(name);
    // An action with no setting, or whose names do not all turn into codes, keeps the keys the
    // router already has for it.
    if (!value) continue;
    std::vector<std::int16_t> codes;
    if (!KeyCodesFromNames(*value, codes).empty()) continue;  // the settings checked it already
    router.SetOwnKeys(action, codes);
  }
}

}  // namespace plontrik
