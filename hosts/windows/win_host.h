#pragma once
// No <windows.h> here: it defines SRCCOPY and friends as macros, and the game has its own.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame_view.h"
#include "platform/host.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "platform/window_client.h"
#include "hosts/windows/xinput_pads.h"
#include "session/input_router.h"
#include "session/pause.h"
#include "session/screen_options.h"

namespace plontrik {

class Settings;

// The Windows host: one Win32 window drawn with GDI, the performance counter's clock, keys as
// the window's messages give them (already the game's codes), controllers through XInput and
// the cues through PlaySound.
class WinHost : public Host, private InputHost {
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
  const WindowView& View() const { return view_; }
  // Called after the player changed the view with the program's keys.
  void OnViewChange(std::function<void(ViewChange, const WindowView&)> observer) {
    on_view_change_ = std::move(observer);
  }
  bool SetFullscreen(bool on);
  void SetWindowScale(int scale);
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
  bool Paused() const { return scheduler().Paused(); }
  // The menu Esc opens: the program gives it the settings to show and keep.
  Menu& menu() { return router_.menu(); }
  // See SdlHost::KeepEveryTick: recordings need every tick, so a stall stands time still.
  void KeepEveryTick(bool on) { keep_every_tick_ = on; }

  void PlayCue(std::string_view game_path) override;
  // What play will need, loaded right after the first frame is shown.
  void Preload(std::span<const std::string_view> cues, std::span<const std::string_view> pictures,
               std::initializer_list<float> sizes);
  void Randomize() override;

  // Real milliseconds on the scheduler's clock.
  double RealMs() const;
  std::uint64_t Presents() const { return presents_; }
  // Called after each frame has gone to the window (benchmarks time the first one).
  void OnPresent(std::function<void(double began_ms, double ended_ms)> observer) {
    on_present_ = std::move(observer);
  }

  // The window procedure's share; public only for the procedure itself.
  struct Win32;

 private:
  friend struct Win32;
  std::int64_t NowTicks() const;
  std::int64_t ElapsedMs() const;
  std::int64_t TicksOfMs(std::int64_t ms) const;
  // Waits until `ticks` or a message; true for the latter.
  bool WaitUntil(std::int64_t ticks) const;
  // Handles the messages waiting; false once the window was closed.
  bool PumpMessages(bool& whole);
  bool Present(const WindowLayers& layers, bool whole);
  void PauseChanged(bool paused) override;
  void Program(ProgramAction action) override;
  // The size the window's inside gets at the scale of the view.
  void SizeWindow();
  const std::vector<std::uint8_t>* Cue(std::string_view game_path);

  // Puts back the caption Open gave once a note's time is over.
  void EndNote();

  std::unique_ptr<Win32> w_;
  std::string caption_;
  std::int64_t note_until_ticks_ = 0;  // 0: no note shown
  WindowView view_;
  std::function<void(ViewChange, const WindowView&)> on_view_change_;
  bool view_changed_ = false;
  bool closed_ = false;
  FrameScaler scaler_;
  int client_w_ = 0, client_h_ = 0;
  // The scaled frame for a placement that is no whole-number scale (fullscreen with --fit).
  std::vector<Pixel> scaled_;
  std::unique_ptr<TextRasterizer> text_;
  std::vector<Pixel> frame_;
  std::vector<Pixel> shown_;
  std::vector<FrameRect> rects_;
  std::int64_t start_ticks_ = 0;
  std::int64_t paused_at_ticks_ = 0;
  std::int64_t ticks_per_s_ = 1;
  std::uint64_t presents_ = 0;
  std::function<void(double, double)> on_present_;
  std::vector<std::string> preload_cues_;
  std::vector<std::string> preload_pictures_;
  std::vector<float> preload_sizes_;
  std::map<std::string, std::vector<std::uint8_t>> cues_;
  // Where started cues are written when a test asks (PLONTRIK_CUE_LOG): no sound device
  // proves a cue was heard.
  std::ofstream cue_log_;
  bool keep_every_tick_ = false;
  PauseLook pause_shown_;
  InputRouter router_{*this};
  XInputPads pads_{router_};
};

}  // namespace plontrik
