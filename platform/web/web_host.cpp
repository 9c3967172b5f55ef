#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include "game/run_time_files.h"

// clang-format off
// The page (web/page.js) owns what is not the game's: the canvas, fullscreen, the page's
// scale and the sounds' buffers.
EM_JS(void, plontrik_put_rects, (const void* rgba, const void* rects, int count), {
  Module.plontrikPut(HEAPU8, rgba, HEAP32.subarray(rects >> 2, (rects >> 2) + count * 4));
});
EM_JS(void, plontrik_play, (const char* path), { Module.plontrikPlay(UTF8ToString(path)); });
EM_JS(void, plontrik_start_audio, (), { Module.plontrikStartAudio(); });
EM_JS(void, plontrik_page_key, (int what), { Module.plontrikPageKey(what); });
EM_JS(void, plontrik_ended, (), { Module.plontrikEnded(); });
EM_JS(int, plontrik_pads_connected, (), {
  if (!navigator.getGamepads) return 0;
  return [...navigator.getGamepads()].filter((p) => p && p.connected).length;
});
// The game controllers with the browser's standard mapping, all as one: bit i is the game's
// PadButton i (south, east, start, left, right, up, down), bit 7 the Back button. The left
// stick counts as a direction past half its travel.
EM_JS(int, plontrik_pad_bits, (), {
  if (!navigator.getGamepads) return 0;
  let bits = 0;
  for (const p of navigator.getGamepads()) {
    if (!p || !p.connected || p.mapping !== 'standard') continue;
    const b = (i) => !!(p.buttons[i] && p.buttons[i].pressed);
    const x = p.axes[0] || 0;
    const y = p.axes[1] || 0;
    const on = [b(0), b(1), b(9), b(14) || x < -0.5, b(15) || x > 0.5, b(12) || y < -0.5,
                b(13) || y > 0.5, b(8)];
    on.forEach((v, i) => { if (v) bits |= 1 << i; });
  }
  return bits;
});
// clang-format on

namespace plontrik {

namespace {

// A timer further behind than this ticks once instead of catching up, as in the window.
constexpr std::int64_t kBacklogLimitMs = 250;

// Windows key codes the page itself would act on: scrolling (Space, the arrows, Page Up and
// Down, End, Home).
bool Scrolls(int code) { return code == 32 || (code >= 33 && code <= 40); }

// What the page's program keys ask for (web/page.js reads the same numbers).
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
    : Host(".", seed), virtual_time_(virtual_time) {}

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
  // One voice: a new cue cuts off the one still playing, and one that cannot play just stops it.
  const auto file = CueFile(game_path);
  plontrik_play(file ? file->lexically_normal().c_str() : "");
}

void WebHost::Start(WindowClient& client) {
  client_ = &client;
  frame_.assign(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, 0);
  rgba_.assign(frame_.size(), 0);
  Present(true);
  // Named at start rather than at the first throw, as the window does.
  for (const std::string_view cue : kCues) CueFile(cue);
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
  start_ms_ = emscripten_performance_now() - static_cast<double>(scheduler().Now());
  Wake();
}

void WebHost::Wake() {
  if (virtual_time_ || frames_asked_ || Ended() || !client_) return;
  frames_asked_ = true;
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
    Step(static_cast<std::int64_t>(std::floor(emscripten_performance_now() - start_ms_)));
  }
  frames_asked_ = !Ended() && !Sleeps();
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

void WebHost::Present(bool whole) {
  client_->Layers(layers_);
  const bool paused = Paused();
  const bool ended = Ended();
  if (!whole && layers_ == shown_layers_ && pause_shown_ == paused && ended_shown_ == ended) {
    return;
  }
  ComposeWindow(layers_, text_, frame_);
  if (ended) {
    DrawEndedOverlay(frame_, text_);
  } else if (paused) {
    DrawPauseOverlay(frame_, text_);
  }
  pause_shown_ = paused;
  ended_shown_ = ended;
  if (whole || shown_.size() != frame_.size()) {
    rects_.assign(1, {0, 0, kWindowWidth, kWindowHeight});
  } else {
    ChangedRects(frame_, shown_, rects_);
  }
  std::swap(shown_layers_, layers_);
  if (rects_.empty()) return;
  for (const auto& [x, y, w, h] : rects_) {
    for (int row = y; row < y + h; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * kWindowWidth + x;
      for (std::size_t p = at; p < at + static_cast<std::size_t>(w); ++p) {
        const Pixel c = frame_[p];
        // 0x00RRGGBB to the bytes R, G, B, 255 in memory.
        rgba_[p] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      }
    }
  }
  static_assert(sizeof(FrameRect) == 4 * sizeof(int), "the page reads x, y, w, h as 32-bit words");
  plontrik_put_rects(rgba_.data(), rects_.data(), static_cast<int>(rects_.size()));
  // A surface is composed over every pixel, so the next frame needs none of the old one's:
  // swapping saves copying 1.2 MB at every animation frame in play.
  if (shown_layers_.surface && shown_.size() == frame_.size()) {
    std::swap(shown_, frame_);
  } else {
    shown_ = frame_;
  }
  ++presents_;
}

bool WebHost::ProgramKey(int type, const EmscriptenKeyboardEvent& e) {
  const int code = static_cast<int>(e.keyCode);
  if (type == EMSCRIPTEN_EVENT_KEYUP) return program_keys_.erase(code) > 0;
  if (e.repeat) return program_keys_.count(code) > 0;
  const bool toggle = code == 122 || (e.altKey && code == 13);
  // Plus is its own key on many layouts and shifted = on others; browsers differ in the code.
  const bool larger = e.altKey && (code == 187 || code == 107 || code == 61 || code == 171);
  const bool smaller = e.altKey && (code == 189 || code == 109 || code == 173);
  // 0 on the main row or the keypad.
  const bool fitting = e.altKey && (code == 48 || code == 96);
  if (!toggle && !larger && !smaller && !fitting) return false;
  program_keys_.insert(code);
  plontrik_page_key(toggle    ? kToggleFullscreen
                    : larger  ? kLarger
                    : smaller ? kSmaller
                              : kFittingScale);
  return true;
}

bool WebHost::Key(int type, const EmscriptenKeyboardEvent& e) {
  if (Ended()) return false;
  Wake();
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (down && !audio_started_) {
    // Browsers allow sound only once the player has done something on the page.
    audio_started_ = true;
    plontrik_start_audio();
  }
  if (ProgramKey(type, e)) return true;
  const int code = static_cast<int>(e.keyCode);
  if (code <= 0 || code > 0x7FFF) return false;
  SourceKey(true, static_cast<std::int16_t>(code), down, e.repeat);
  // A pause shows at once, not at the next animation frame (which a test's page never has).
  if (IsPauseKey(static_cast<std::int16_t>(code))) Present(false);
  return Scrolls(code);
}

void WebHost::SourceKey(bool keyboard, std::int16_t code, bool down, bool repeat) {
  if (IsPauseKey(code)) {
    PlayerKey(code, down, repeat);
    return;
  }
  const bool by_keyboard = keyboard_held_.count(code) > 0;
  const int by_pads = pad_held_.count(code) ? pad_held_[code] : 0;
  if (keyboard) {
    if (down) keyboard_held_.insert(code);
    if (!down && !keyboard_held_.erase(code)) return;  // its press was let go for the player
    if (by_pads == 0) PlayerKey(code, down, repeat);
    return;
  }
  const int now = std::max(by_pads + (down ? 1 : -1), 0);
  if (now == 0) {
    pad_held_.erase(code);
  } else {
    pad_held_[code] = now;
  }
  if (!by_keyboard && (by_pads == 0) != (now == 0)) PlayerKey(code, down, false);
}

void WebHost::PollPads() {
  if (!client_) return;
  const int bits = plontrik_pad_bits();
  const int changed = bits ^ pad_bits_;
  pad_bits_ = bits;
  for (int i = 0; i < static_cast<int>(pad_keys_.size()); ++i) {
    if (!(changed & (1 << i))) continue;
    std::int16_t& key = pad_keys_[static_cast<std::size_t>(i)];
    if (bits & (1 << i)) {
      // What the button means on the screen shown now.
      key = client_->ButtonKey(static_cast<PadButton>(i)).value_or(0);
      if (key) SourceKey(false, key, true, false);
    } else if (key) {
      SourceKey(false, key, false, false);
      key = 0;
    }
  }
  if ((changed & bits & (1 << 7)) != 0) {
    TogglePause();
    Present(false);
  }
}

void WebHost::PlayerKey(std::int16_t code, bool down, bool repeat) {
  if (IsPauseKey(code)) {
    // Held down, the key toggles once; its repeats and release are nobody's.
    if (down && !repeat) TogglePause();
    return;
  }
  if (!pause_keys_.Passes(code, down, Paused())) return;
  if (down) {
    down_.insert(code);
    client_->KeyDown(code);
  } else {
    down_.erase(code);
    client_->KeyUp(code);
  }
}

void WebHost::TogglePause() {
  const double t = emscripten_performance_now();
  if (!Paused()) {
    ReleaseAllKeys(true);
    paused_at_ms_ = t;
    scheduler().SetPaused(true);
  } else {
    // The clock skips the pause: the next deadlines fall as far after the resume as they fell
    // after the moment of pausing. Virtual time stood still anyway.
    if (!virtual_time_) start_ms_ += t - paused_at_ms_;
    scheduler().SetPaused(false);
  }
}

void WebHost::FocusLost() {
  if (!client_) return;
  ReleaseAllKeys();
  // Coming back to the page does not resume: the player does, with P, when ready.
  if (pause_on_focus_loss_ && !Paused() && client_->PausesOnFocusLoss()) {
    TogglePause();
    Present(false);
  }
}

void WebHost::ReleaseAllKeys(bool for_pause) {
  // Keys held when the page loses the keyboard never see their key-up: they are let go for
  // the player, which is no key press.
  const auto held = down_;
  down_.clear();
  for (std::int16_t code : held) client_->KeyRelease(code);
  // A pause keeps the keyboard: the keys' releases still come, and are the pause's.
  if (for_pause) {
    pause_keys_.Began(held);
    return;
  }
  program_keys_.clear();
  pause_keys_.Forget();
  // Every source forgets what it held; a controller's button still down is pressed again to
  // count.
  keyboard_held_.clear();
  pad_held_.clear();
  pad_keys_.fill(0);
}

}  // namespace plontrik
