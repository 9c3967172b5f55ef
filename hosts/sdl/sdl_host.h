#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/sdl/gamepads.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/surface_presenter.h"
#include "label_text/prerendered_text.h"
#include "platform/frame_view.h"
#include "platform/host.h"
#include "platform/picture.h"
#include "platform/window_client.h"
#include "session/input_router.h"
#include "session/pause.h"
#include "session/screen_options.h"
#include "session/window_loop.h"

struct SDL_Window;

namespace plontrik {

class TtfText;

// The real host: one SDL window, the steady clock, SDL_mixer for the cues. The window's loop is
// the session's (WindowLoop); this host is its port to SDL.
class SdlHost : public Host, private InputHost, private WindowPort {
 public:
  explicit SdlHost(std::filesystem::path app_path);
  ~SdlHost() override;

  // Opens the window; false (with the reason on stderr) when there is no display. Only a real
  // display counts: SDL's offscreen and dummy drivers, which show nothing, only when
  // SDL_VIDEODRIVER names them. Without the first frame's captions built in, the label
  // font opens on a second thread meanwhile.
  // `video_ready`, when given, runs once SDL's video is up and before the window is made:
  // work started there on other threads leaves SDL to start up in a process of one thread,
  // where the C library reads files without locking (SDL reads the compose table byte by
  // byte, and in a process with threads that alone took some 8 ms longer).
  // While Open runs, that work may call scheduler() (attach timers, set them) and random() of
  // this host, which Open leaves alone, and nothing else of it: cues, pictures, warnings, the
  // view and all of SDL stay the opening thread's until that work has been waited for.
  bool Open(const char* caption, const PictureRef& icon,
            const std::function<void()>& video_ready = {});
  // How the window shows the frame; set before Open. Scale 0 is the largest whole scale that
  // fits the display (DefaultWindowScale).
  void SetView(const WindowView& view) { view_ = view; }
  // The view now, with the scale resolved once the window is open.
  const WindowView& View() const override { return view_; }
  // Called when the player changed the view with the program's own keys (Alt+Enter or F11
  // for fullscreen, Alt+Plus and Alt+Minus for the window's scale, Alt+0 for the automatic
  // one), after the change.
  void OnViewChange(std::function<void(ViewChange, const WindowView&)> observer) {
    loop_.OnViewChange(std::move(observer));
  }
  // Switches fullscreen on or off as the keys do (without telling OnViewChange); false, with
  // the reason said once, when the window would not.
  bool SetFullscreen(bool on) override;
  // Sets the window's scale (kMinScale to kMaxScale) as the keys do, keeping the window on
  // the screen; in fullscreen, where it is the screen that sets the size, only the size the
  // window gets back.
  void SetWindowScale(int scale) override;
  // Shows the first frame, then loads what play needs (the sound device, the preloads) before
  // the clock starts; then delivers keys and ticks until the game ends or the window closes.
  void Run(WindowClient& client);

  // The pause: P, the Pause key and a controller's Back button toggle it on every screen.
  // Paused, no timer ticks and no key reaches the game (see PauseKeys), and the window shows
  // the yard dimmed under "PAUSE"; the time spent paused is kept out of the scheduler's clock,
  // so on the resume every timer goes on from where it stood. Effective from the next pass of
  // Run's loop; before Run it only records the state.
  void TogglePause() { router_.TogglePause(PauseCause::kKeyboard); }
  // The menu Esc opens: the program gives it the settings to show and keep.
  Menu& menu() { return router_.menu(); }
  bool Paused() const { return scheduler().Paused(); }
  // The panels' language, for the design pictures and the answer key alike; before the game
  // is made.
  void UseLanguage(Language language) {
    SetLanguage(language);
    router_.SetLanguage(language);
  }
  // Whether losing the focus pauses a shift (settings: pause_on_focus_loss); yes unless set.
  void SetPauseOnFocusLoss(bool on) { router_.SetPauseOnFocusLoss(on); }
  // Shows `caption` in the window's title bar for kNoteCaptionMs, then the caption it opened
  // with again: a note where a player without a terminal sees it. Nothing before Open.
  void NoteInCaption(const std::string& caption);
  // Back to the size the screen suggests (Alt+0): the largest whole scale that fits it, as
  // at a start with no scale chosen, told to OnViewChange as ViewChange::kAutoScale (saved as
  // scale = auto); ignored in fullscreen.
  void SetAutomaticScale();
  // After a stall the timers skip the ticks they missed (each ticks once at the time reached);
  // with this on, the stall is left out of the scheduler's clock instead, as a pause is, so
  // every tick the game would have had comes, at its own time (recordings need them all).
  void KeepEveryTick(bool on) { loop_.KeepEveryTick(on); }

  // Opens the sound device, once; a machine without one plays silently, says so in one line,
  // and the sound library's own complaints stay quiet. Needs no window.
  void OpenAudio() { audio_.Open(); }
  // The player's own keys and the game controllers (opened after the first frame).
  Controls& controls() { return controls_; }
  // The player's own keys, the controllers' mappings and pausing on focus loss.
  void UseSettings(const Settings& settings) { controls_.UseSettings(settings); }
  bool HasAudio() const { return audio_.HasAudio(); }

  void PlayCue(std::string_view game_path) override;
  // What play will need, loaded right after the first frame is shown, so that its first use
  // in play costs no disk read, no decoding and no font loading in a tick, and a file that
  // cannot be read is named at start. The label sizes are opened beside the window when this
  // comes before Open.
  void Preload(std::span<const std::string_view> cues, std::span<const std::string_view> pictures,
               std::initializer_list<float> sizes);
  // The captions of the first frame, rendered when the program was built; set before Open.
  // With them the label font opens after the first frame instead of beside the window, which
  // leaves the machine's cores to opening the window.
  void FirstFrameText(std::span<const PrerenderedCaption> captions) {
    first_text_.assign(captions.begin(), captions.end());
  }
  void Randomize() override;

  // Real milliseconds on the scheduler's clock: the due time of a tick, compared with this
  // inside its handler, is how late it came.
  double RealMs() const { return loop_.RealMs(); }
  // Frames sent to the window so far.
  std::uint64_t Presents() const { return loop_.Presents(); }
  // Called after each frame has gone to the window, with when its sending began and ended on
  // the RealMs clock (benchmarks time the first frame, and tell late ticks that waited on one).
  void OnPresent(std::function<void(double began_ms, double ended_ms)> observer) {
    loop_.OnPresent(std::move(observer));
  }

 private:
  // WindowPort: what the loop asks of SDL.
  std::int64_t NowNs() const override;
  // Sleeps until `ns` or until the window has events; true when SDL is to be asked for them
  // now (events came, a signal came, a short wait was slept through without looking, or a
  // controller is connected).
  bool WaitUntilNs(std::int64_t ns) override;
  bool Pump(bool look, bool& whole) override;
  bool ReadsControllers() const override { return controls_.Connected() > 0; }
  std::int64_t RefreshNs() const override { return refresh_ns_; }
  bool Show(const std::vector<Pixel>& frame, const std::vector<FrameRect>& rects,
            bool whole) override;
  std::optional<ViewRect> WorkArea() const override;
  // The router's: the pause's clock, and the program's keys, both the loop's.
  void PauseChanged(bool paused) override { loop_.PauseChanged(paused); }
  void Program(ProgramAction action) override { loop_.Program(action); }

  // Moves the window, at the size of its scale, back inside its display's usable area.
  void KeepWindowOnScreen();
  void SleepUntilNs(std::int64_t ns) const;
  // Takes the events the window has for us; false once the window was closed.
  bool PumpEvents(bool& whole);
  // Puts back the caption Open gave once a note's time is over.
  void EndNote();

  SDL_Window* window_ = nullptr;
  std::string caption_;
  std::int64_t note_until_ns_ = 0;  // 0: no note shown
  WindowView view_;
  // Where the window was before fullscreen, to give it back there.
  int window_x_ = 0, window_y_ = 0;
  bool window_placed_ = false;
  SurfacePresenter presenter_;
  std::unique_ptr<TextRasterizer> text_;
  std::vector<PrerenderedCaption> first_text_;
  PrerenderedText* prerendered_ = nullptr;  // text_, when the first frame's captions came built
  // The label font, opening beside the window until the first frame needs it.
  std::future<std::unique_ptr<TtfText>> text_opening_;
  std::int64_t refresh_ns_ = 0;
  std::vector<std::string> preload_cues_;
  std::vector<std::string> preload_pictures_;
  std::vector<float> preload_sizes_;
  SdlAudio audio_{*this};
  // The player's keys and buttons, on their way to the client Run serves.
  InputRouter router_{*this};
  Controls controls_{router_};
  WindowLoop loop_{*this, router_, *this};
};

}  // namespace plontrik
