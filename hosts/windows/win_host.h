#pragma once
// No <windows.h> here: it defines SRCCOPY and friends as macros, and the game has its own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/windows/win_audio.h"
#include "hosts/windows/xinput_pads.h"
#include "platform/frame_view.h"
#include "platform/host.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "platform/window_client.h"
#include "session/input_router.h"
#include "session/pause.h"
#include "session/screen_options.h"
#include "session/window_loop.h"

namespace plontrik {

class Settings;

// The Windows host: one Win32 window drawn with GDI, the performance counter's clock, keys as
// the window's messages give them (already the game's codes), controllers through XInput and
// the cues through PlaySound. The window's loop is the session's (WindowLoop); this host is its
// port to Win32.
class WinHost : public Host, private InputHost, private WindowPort {
 public:
  explicit WinHost(std::filesystem::path app_path);
  ~WinHost() override;

  // Opens the window; false (with the reason on stderr) when it cannot be made. `video_ready`
  // runs before the window is made, for work to do beside it on another thread; meanwhile
  // that work may use only scheduler() and random() of this host.
  bool Open(const char* caption, const PictureRef& icon,
            const std::function<void()>& video_ready = {});
  // How the window shows the frame; set before Open. Scale 0: the largest whole scale that
  // fits the screen.
  void SetView(const WindowView& view) { view_ = view; }
  const WindowView& View() const override { return view_; }
  // Called after the player changed the view with the program's keys.
  void OnViewChange(std::function<void(ViewChange, const WindowView&)> observer) {
    loop_.OnViewChange(std::move(observer));
  }
  bool SetFullscreen(bool on) override;
  void SetWindowScale(int scale) override;
  void SetAutomaticScale();
  // See SdlHost::NoteInCaption: `caption` in the title bar for a few seconds.
  void NoteInCaption(const std::string& caption);
  // Shows the first frame, loads what play needs, then delivers keys and ticks until the
  // game ends or the window closes.
  void Run(WindowClient& client);

  void UseLanguage(Language language) {
    SetLanguage(language);
    router_.SetLanguage(language);
  }
  // The player's own keys and pausing on focus loss.
  void UseSettings(const Settings& settings);
  // The menu Esc opens: the program gives it the settings to show and keep.
  Menu& menu() { return router_.menu(); }
  bool Paused() const { return scheduler().Paused(); }
  // See SdlHost::KeepEveryTick: recordings need every tick, so a stall stands time still.
  void KeepEveryTick(bool on) { loop_.KeepEveryTick(on); }

  void PlayCue(std::string_view game_path) override;
  // What play will need, loaded right after the first frame is shown.
  void Preload(std::span<const std::string_view> cues, std::span<const std::string_view> pictures,
               std::initializer_list<float> sizes);
  void Randomize() override;

  // Real milliseconds on the scheduler's clock.
  double RealMs() const { return loop_.RealMs(); }
  std::uint64_t Presents() const { return loop_.Presents(); }
  // Called after each frame has gone to the window (benchmarks time the first one).
  void OnPresent(std::function<void(double began_ms, double ended_ms)> observer) {
    loop_.OnPresent(std::move(observer));
  }

  // The window procedure's share; public only for the procedure itself.
  struct Win32;

 private:
  friend struct Win32;
  // WindowPort: what the loop asks of Win32.
  std::int64_t NowNs() const override;
  // Waits until `ns` or a message; true for the latter.
  bool WaitUntilNs(std::int64_t ns) override;
  // Handles the messages waiting (at every pass: it costs little), and reads the controllers.
  bool Pump(bool look, bool& whole) override;
  bool ReadsControllers() const override { return pads_.Connected() > 0; }
  std::int64_t RefreshNs() const override { return refresh_ns_; }
  bool Show(const std::vector<Pixel>& frame, const std::vector<FrameRect>& rects,
            bool whole) override;
  std::optional<ViewRect> WorkArea() const override;
  // The router's: the pause's clock, and the program's keys, both the loop's.
  void PauseChanged(bool paused) override { loop_.PauseChanged(paused); }
  void Program(ProgramAction action) override { loop_.Program(action); }

  // The size the window's inside gets at the scale of the view.
  void SizeWindow();
  // Puts back the caption Open gave once a note's time is over.
  void EndNote();

  std::unique_ptr<Win32> w_;
  std::string caption_;
  std::int64_t note_until_ns_ = 0;  // 0: no note shown
  WindowView view_;
  // Something the window was told (painted, resized, its view changed): the next frame goes
  // whole.
  bool view_changed_ = false;
  bool closed_ = false;
  std::unique_ptr<TextRasterizer> text_;
  std::int64_t ticks_per_s_ = 1;
  std::int64_t refresh_ns_ = 0;
  std::vector<std::string> preload_cues_;
  std::vector<std::string> preload_pictures_;
  std::vector<float> preload_sizes_;
  WinAudio audio_{*this};
  InputRouter router_{*this};
  XInputPads pads_{router_};
  WindowLoop loop_{*this, router_, *this};
};

}  // namespace plontrik
