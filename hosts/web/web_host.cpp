#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <utility>

#include "hosts/web/browser_input.h"
#include "platform/embedded.h"
#include "platform/run_time_files.h"

// clang-format off
// The page (web/page/) owns what is not the game's: the canvas, fullscreen, the page's
// scale and the sounds' buffers.
EM_JS(void, plontrik_put_rects, (const void* rgba, const void* rects, int count), {
  Module.plontrikPut(HEAPU8, rgba, HEAP32.subarray(rects >> 2, (rects >> 2) + count * 4));
});
EM_JS(void, plontrik_play, (const char* path, int volume), {
  Module.plontrikPlay(UTF8ToString(path), volume);
});
EM_JS(void, plontrik_start_audio, (), { Module.plontrikStartAudio(); });
EM_JS(int, plontrik_sounds_handed, (), { return Module.plontrikSoundsIn ? 1 : 0; });
EM_JS(void, plontrik_page_key, (int what), { Module.plontrikPageKey(what); });
EM_JS(void, plontrik_ended, (), { Module.plontrikEnded(); });
EM_JS(void, plontrik_sleep, (int on), { Module.plontrikSleep(on); });
EM_JS(void, plontrik_touch_controls, (int shown), { Module.plontrikTouchControls(shown); });
EM_JS(int, plontrik_pads_connected, (), {
  if (!navigator.getGamepads) return 0;
  return [...navigator.getGamepads()].filter((p) => p && p.connected).length;
});
// The game controllers with the browser's standard mapping, as browser_input.h has them: for
// each of the first four, bit i is the game's PadButton i (south, east, start, left, right, up,
// down), bit 7 the Back button, bit 8 the menu's (the north one), -1 for none. The left stick counts as a direction past half
// its travel.
EM_JS(void, plontrik_pad_states, (int* out, int count), {
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (let i = 0; i < count; ++i) {
    const p = pads[i];
    if (!p || !p.connected || p.mapping !== 'standard') {
      HEAP32[(out >> 2) + i] = -1;
      continue;
    }
    const b = (k) => !!(p.buttons[k] && p.buttons[k].pressed);
    const x = p.axes[0] || 0;
    const y = p.axes[1] || 0;
    const on = [b(0), b(1), b(9), b(14) || x < -0.5, b(15) || x > 0.5, b(12) || y < -0.5,
                b(13) || y > 0.5, b(8), b(3)];
    let bits = 0;
    on.forEach((v, k) => { if (v) bits |= 1 << k; });
    HEAP32[(out >> 2) + i] = bits;
  }
});
// clang-format on

namespace plontrik {

namespace {

// A timer further behind than this ticks once instead of catching up, as in the window.
constexpr std::int64_t kBacklogLimitMs = 250;

// The page's clock, performance.now(), in nanoseconds.
std::int64_t PageNs() { return std::llround(emscripten_performance_now() * 1e6); }

// What the page's program keys ask for (web/page/game.js reads the same numbers).
enum PageKey { kToggleFullscreen = 1, kLarger = 2, kSmaller = 3, kFittingScale = 4 };

EM_BOOL KeyCallback(int type, const EmscriptenKeyboardEvent* e, void* host) {
  return static_cast<WebHost*>(host)->Key(type, *e) ? EM_TRUE : EM_FALSE;
}

EM_BOOL BlurCallback(int, const EmscriptenFocusEvent*, void* host) {
  static_cast<WebHost*>(host)->FocusLost();
  return EM_FALSE;
}

EM_BOOL FocusCallback(int, const EmscriptenFocusEvent*, void* host) {
  static_cast<WebHost*>(host)->Wake();
  return EM_FALSE;
}

EM_BOOL VisibilityCallback(int, const EmscriptenVisibilityChangeEvent* e, void* host) {
  if (e->hidden) {
    static_cast<WebHost*>(host)->FocusLost();
  } else {
    static_cast<WebHost*>(host)->Wake();
  }
  return EM_FALSE;
}

EM_BOOL ResizeCallback(int, const EmscriptenUiEvent*, void* host) {
  static_cast<WebHost*>(host)->Wake();
  return EM_FALSE;
}

EM_BOOL PadCallback(int, const EmscriptenGamepadEvent*, void* host) {
  static_cast<WebHost*>(host)->PadsChanged();
  return EM_FALSE;
}

EM_BOOL FrameCallback(double, void* host) {
  return static_cast<WebHost*>(host)->AnimationFrame() ? EM_TRUE : EM_FALSE;
}

}  // namespace

// The run-time files lie beside the page; the loader put them in the module's own file system
// under its working folder (the sounds), or decoded them (the item pictures).
WebHost::WebHost(std::uint64_t seed, bool virtual_time)
    : Host(".", seed), virtual_time_(virtual_time), router_(*this) {
  pads_seen_.fill(-1);
}

WebHost::~WebHost() {
  // A new game after N gets a host of its own: nothing may call back into this one.
  if (!client_) return;
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(window, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(window, nullptr, EM_TRUE, nullptr);
  emscripten_set_focus_callback(window, nullptr, EM_TRUE, nullptr);
  emscripten_set_resize_callback(window, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  emscripten_set_gamepadconnected_callback(nullptr, EM_TRUE, nullptr);
  emscripten_set_gamepaddisconnected_callback(nullptr, EM_TRUE, nullptr);
}

void WebHost::Randomize() {
  if (virtual_time_) {
    random().Randomize(scheduler().Now());
  } else {
    random().Randomize(std::chrono::system_clock::now().time_since_epoch().count());
  }
}

void WebHost::PlayCue(std::string_view game_path) {
  // One voice: a new cue cuts off the one still playing, and one that cannot play just stops it;
  // the page plays it at the menu's volume, and at 0 starts nothing.
  const auto file = sounds_in_ ? CueFile(game_path) : std::nullopt;
  plontrik_play(file ? file->lexically_normal().c_str() : "", router_.menu().Volume());
}

void WebHost::SoundsIn() {
  if (std::exchange(sounds_in_, true)) return;
  // Named as the window names them at its start.
  for (const std::string_view cue : kCues) CueFile(cue);
}

void WebHost::Start(WindowClient& client) {
  client_ = &client;
  router_.SetClient(&client);
  rgba_.assign(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, 0);
  frames_.UseMenu(router_.menu());
  Present(true);
  // Named at start rather than at the first throw, as the window does; the sounds as soon as
  // the page has them.
  if (plontrik_sounds_handed()) SoundsIn();
  for (const std::string_view picture : kItemPictures) LoadPicture(picture);
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, this, EM_TRUE, KeyCallback);
  emscripten_set_keyup_callback(window, this, EM_TRUE, KeyCallback);
  emscripten_set_blur_callback(window, this, EM_TRUE, BlurCallback);
  emscripten_set_focus_callback(window, this, EM_TRUE, FocusCallback);
  emscripten_set_resize_callback(window, this, EM_TRUE, ResizeCallback);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, VisibilityCallback);
  emscripten_set_gamepadconnected_callback(this, EM_TRUE, PadCallback);
  emscripten_set_gamepaddisconnected_callback(this, EM_TRUE, PadCallback);
  pads_ = plontrik_pads_connected();
  if (virtual_time_) return;
  // The clock starts now: virtual time stood still while the page loaded.
  clock_.Start(PageNs(), scheduler().Now());
  Wake();
}

void WebHost::Wake() {
  if (virtual_time_ || frames_asked_ || Ended() || !client_) return;
  frames_asked_ = true;
  plontrik_sleep(0);
  emscripten_request_animation_frame_loop(FrameCallback, this);
}

void WebHost::PadsChanged() {
  // Counted again rather than one up or down: a controller already there when the page
  // loaded is announced only once the player presses one of its buttons.
  pads_ = plontrik_pads_connected();
  Wake();
}

bool WebHost::Sleeps() const {
  // A controller's buttons come with no event: while one is connected the page looks at it
  // every frame. Without one, a pause or a panel waiting for its key changes only with a key,
  // so the page asks for no frames until then, as the window sleeps.
  return pads_ == 0 && (Paused() || client_->WaitsForKey());
}

bool WebHost::AnimationFrame() {
  if (!Ended()) {
    Step(clock_.Ms(PageNs()));
  }
  frames_asked_ = !Ended() && !Sleeps();
  if (!frames_asked_) plontrik_sleep(1);
  return frames_asked_;
}

void WebHost::Advance(std::int64_t ms) {
  if (Ended()) return;
  Step(scheduler().Now() + ms);
}

void WebHost::Step(std::int64_t now) {
  PollPads();
  // A hidden tab gets no animation frames: when it shows again the timers skip what they
  // missed, as the window's do after a stall. Virtual time has no stalls: a test's long wait
  // runs every tick in it, as plontrik-sim's does.
  if (!virtual_time_) scheduler().DropBacklog(now, kBacklogLimitMs);
  scheduler().RunUntil(now, [this] { return Ended(); });
  Present(false);
  if (Ended()) plontrik_ended();
}

void WebHost::ShowTouchControls() {
  const unsigned shown = Ended() ? 0 : router_.TouchControls();
  if (shown == touch_shown_) return;
  touch_shown_ = shown;
  plontrik_touch_controls(static_cast<int>(shown));
}

void WebHost::Present(bool whole) {
  ShowTouchControls();
  PauseLook paused = router_.Look();
  if (touch_screen_ && paused.cause == PauseCause::kFocusLoss) paused.cause = PauseCause::kTouch;
  const bool ended = Ended();
  const FrameLook look{paused, ended, ended && touch_screen_, ViewerBar{}};
  if (!frames_.Take(*client_, look) && !whole) return;
  const std::vector<FrameRect>& rects = frames_.Compose(text_, language(), whole);
  if (rects.empty()) {
    frames_.Shown();
    return;
  }
  const std::vector<Pixel>& frame = frames_.frame();
  for (const auto& [x, y, w, h] : rects) {
    for (int row = y; row < y + h; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * kWindowWidth + x;
      for (std::size_t p = at; p < at + static_cast<std::size_t>(w); ++p) {
        const Pixel c = frame[p];
        // 0x00RRGGBB to the bytes R, G, B, 255 in memory.
        rgba_[p] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      }
    }
  }
  static_assert(sizeof(FrameRect) == 4 * sizeof(int), "the page reads x, y, w, h as 32-bit words");
  plontrik_put_rects(rgba_.data(), rects.data(), static_cast<int>(rects.size()));
  frames_.Shown();
  ++presents_;
}

void WebHost::UseLanguage(Language language) {
  SetLanguage(language);
  router_.SetLanguage(language);
}

void WebHost::Redraw() {
  if (client_) Present(true);
}

void WebHost::Program(ProgramAction action) {
  switch (action) {
    case ProgramAction::kToggleFullscreen:
      plontrik_page_key(kToggleFullscreen);
      return;
    case ProgramAction::kLarger:
      plontrik_page_key(kLarger);
      return;
    case ProgramAction::kSmaller:
      plontrik_page_key(kSmaller);
      return;
    case ProgramAction::kAutomaticSize:
      plontrik_page_key(kFittingScale);
      return;
    case ProgramAction::kQuit:
      return;  // a page is left by the browser's own ways; its menu shows no Quit
  }
}

bool WebHost::Key(int type, const EmscriptenKeyboardEvent& e) {
  if (Ended()) return false;
  Wake();
  const BrowserKey key{static_cast<int>(e.keyCode), type == EMSCRIPTEN_EVENT_KEYDOWN, e.repeat != 0,
                       e.altKey != 0};
  if (key.down && !audio_started_) {
    // Browsers allow sound only once the player has done something on the page.
    audio_started_ = true;
    plontrik_start_audio();
  }
  RouteBrowserKey(router_, key);
  return KeptFromBrowser(key);
}

void WebHost::Touch(const BrowserTouch& touch) {
  if (Ended() || !client_) return;
  Wake();
  // The page starts the sound itself at the end of any touch, the only moment browsers allow.
  RouteBrowserTouch(router_, touch);
  ShowTouchControls();
}

void WebHost::TouchPause() {
  if (Ended() || !client_) return;
  Wake();
  if (router_.Paused() || client_->PausesOnFocusLoss()) router_.TogglePause(PauseCause::kTouch);
  ShowTouchControls();
}

void WebHost::TouchMenu() {
  if (Ended() || !client_) return;
  Wake();
  router_.MenuButton(InputSource::Touch(0));
  ShowTouchControls();
}

void WebHost::SetTouchScreen(bool on) {
  if (on == touch_screen_) return;
  touch_screen_ = on;
  if (client_) Present(false);
}

std::string WebHost::DesignFile(std::string_view file) const {
  const std::size_t dot = file.rfind('.');
  if (touch_screen_ && dot != std::string_view::npos) {
    std::string touch(file.substr(0, dot));
    touch += "_touch";
    touch += file.substr(dot);
    std::string chosen = Host::DesignFile(touch);
    if (!EmbeddedFile(chosen + ".raw").empty()) return chosen;
  }
  return Host::DesignFile(file);
}

void WebHost::PollPads() {
  if (!client_) return;
  BrowserPads now;
  plontrik_pad_states(now.data(), static_cast<int>(now.size()));
  RouteBrowserPads(router_, pads_seen_, now);
}

void WebHost::PauseChanged(bool paused) {
  // The clock skips the pause, as the window's does; virtual time stands still anyway.
  if (!virtual_time_) clock_.PauseChanged(paused, PageNs());
  scheduler().SetPaused(paused);
  // A pause shows at once, not at the next animation frame (which a test's page never has).
  Present(false);
}

void WebHost::FocusLost() {
  if (client_) router_.FocusLost();
}

}  // namespace plontrik
