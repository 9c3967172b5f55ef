#include "hosts/web/browser_input.h"

#include <optional>

namespace plontrik {

namespace {

constexpr int kBackBit = 7;
constexpr int kMenuBit = 8;
constexpr int kPadButtons = 7;

// The code a key's label gives where browsers differ: Firefox calls the plus and minus signs
// 61 or 171 and 173, the others 187 and 189; the keypad's 0 (with Num Lock) is 96.
std::optional<std::int16_t> Label(int code) {
  switch (code) {
    case 61:
    case 171:
      return 187;
    case 173:
      return 189;
    case 96:
      return '0';
    default:
      return std::nullopt;
  }
}

}  // namespace

void RouteBrowserKey(InputRouter& router, const BrowserKey& key) {
  if (key.key_code <= 0 || key.key_code > 0x7FFF) return;  // a key the browser cannot name
  const auto code = static_cast<std::int16_t>(key.key_code);
  const KeyChange change = !key.down    ? KeyChange::kUp
                           : key.repeat ? KeyChange::kRepeat
                                        : KeyChange::kDown;
  // The keyCode stays the same from a key's press to its release: it is the key's place too.
  router.Key(static_cast<std::uint32_t>(code), code, change, key.alt, Label(code));
}

bool KeptFromBrowser(const BrowserKey& key) {
  const int code = key.key_code;
  // Space, Page Up and Down, End, Home and the arrows scroll the page.
  if (code == 32 || (code >= 33 && code <= 40)) return true;
  // F11, and Alt with Enter, the signs or 0, are the page's program keys.
  if (code == 122) return true;
  if (!key.alt) return false;
  const int label = Label(code).value_or(static_cast<std::int16_t>(code));
  return code == 13 || label == 187 || label == 189 || code == 107 || code == 109 || label == '0';
}

void RouteBrowserPads(InputRouter& router, BrowserPads& seen, const BrowserPads& now) {
  for (int pad = 0; pad < kBrowserPads; ++pad) {
    const auto at = static_cast<std::size_t>(pad);
    const InputSource source = InputSource::Pad(pad);
    if (now[at] < 0) {
      if (seen[at] > 0) router.SourceGone(source);
      seen[at] = now[at];
      continue;
    }
    const int was = seen[at] < 0 ? 0 : seen[at];
    const int changed = was ^ now[at];
    seen[at] = now[at];
    for (int i = 0; i < kPadButtons; ++i) {
      if (!(changed & (1 << i))) continue;
      router.Button(source, static_cast<std::uint32_t>(i), static_cast<PadButton>(i),
                    (now[at] & (1 << i)) ? KeyChange::kDown : KeyChange::kUp);
    }
    if (changed & now[at] & (1 << kBackBit)) router.Back(source);
    if (changed & now[at] & (1 << kMenuBit)) router.MenuButton(source);
  }
}

void RouteBrowserTouch(InputRouter& router, const BrowserTouch& touch) {
  if (touch.control < 0 || touch.control >= kTouchControls) return;
  if (touch.change < 0 || touch.change > 2) return;
  constexpr KeyChange kChanges[] = {KeyChange::kDown, KeyChange::kUp, KeyChange::kLetGo};
  // The identifier is the finger's while it touches, so a release finds its press by it.
  router.Touch(InputSource::Touch(0), static_cast<std::uint32_t>(touch.finger),
               static_cast<TouchControl>(touch.control),
               kChanges[static_cast<std::size_t>(touch.change)]);
}

}  // namespace plontrik
