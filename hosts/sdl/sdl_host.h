#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/frame_view.h"
#include "platform/host.h"
#include "platform/picture.h"
#include "label_text/prerendered_text.h"
#include "hosts/sdl/gamepads.h"
#include "platform/window_client.h"
#include "session/input_router.h"
#include "session/pause.h"
#include "session/screen_options.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_KeyboardEvent;
struct Mix_Chunk;

namespace plontrik {

class TtfText;

// The real host: one SDL window, the steady clock, SDL_mixer for the cues.
class SdlHost : public Host, private InputHost {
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
  const WindowView& View() const { return view_; }
  // Called when the player changed the view with the program's own keys (Alt+Enter or F11
  // for fullscreen, Alt+Plus and Alt+Minus for the window's scale, Alt+0 for the automatic
  // one), after the change.
  void OnViewChange(std::function<void(ViewChange, const WindowView&)> observer) {
    on_view_change_ = std::move(observer);
  }
  // Switches fullscreen on or off as the keys do (without telling OnViewChange); false, with
  // the reason said once, when the window would not.
  bool SetFullscreen(bool on);
  // Sets the window's scale (kMinScale to kMaxScale) as the keys do, keeping the window on
  // the screen; in fullscreen, where it is the screen that sets the size, only the size the
  // window gets back.
  void SetWindowScale(int scale);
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
  void KeepEveryTick(bool on) { keep_every_tick_ = on; }

  // Opens the sound device, once; a machine without one plays silently, says so in one line,
  // and the sound library's own complaints stay quiet. Needs no window.
  void OpenAudio();
  // The player's own keys and the game controllers (opened after the first frame).
  Controls& controls() { return controls_; }
  bool HasAudio() const { return audio_; }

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
  double RealMs() const;
  // Frames sent to the window so far.
  std::uint64_t Presents() const { return presents_; }
  // Called after each frame has gone to the window, with when its sending began and ended on
  // the RealMs clock (benchmarks time the first frame, and tell late ticks that waited on one).
  void OnPresent(std::function<void(double began_ms, double ended_ms)> observer) {
    on_present_ = std::move(observer);
  }

 private:
  std::int64_t ElapsedMs() const;
  // Moves the window, at the size of its scale, back inside its display's usable area.
  void KeepWindowOnScreen();
  void SleepUntilNs(std::int64_t ns) const;
  // Sleeps until `ns` or until the window has events; true when SDL is to be asked for them
  // now (events came, a signal came, or a short wait was slept through without looking).
  bool WaitUntilNs(std::int64_t ns) const;
  // Sends the window what changed since the last frame (everything when `whole`), scaled;
  // false when it did not reach the window, and then the next one goes whole.
  bool Present(const WindowLayers& layers, bool whole);
  // Takes the events the window has for us; false once the window was closed.
  bool PumpEvents(bool& whole);
  // The router's: the pause's clock, and the program's keys.
  void PauseChanged(bool paused) override;
  void Program(ProgramAction action) override;
  // Draws into the window's surface; false when it cannot be reached.
  bool DrawScaled(const std::vector<ViewRect>& frame_rects, bool whole,
                  std::vector<ViewRect>& drawn);
  Mix_Chunk* Cue(std::string_view game_path);

  // Puts back the caption Open gave once a note's time is over.
  void EndNote();

  SDL_Window* window_ = nullptr;
  std::string caption_;
  std::int64_t note_until_ns_ = 0;  // 0: no note shown
  WindowView view_;
  std::function<void(ViewChange, const WindowView&)> on_view_change_;
  // Where the window was before fullscreen, to give it back there.
  int window_x_ = 0, window_y_ = 0;
  bool window_placed_ = false;
  // The program's keys changed the view since the loop last looked: the next frame goes whole.
  bool view_changed_ = false;
  FrameScaler scaler_;
  // The size of the window surface the scaler was placed for.
  int surface_w_ = 0, surface_h_ = 0;
  // The scaled frame, when the window's surface has another pixel format than the frame's.
  SDL_Surface* staging_ = nullptr;
  std::unique_ptr<TextRasterizer> text_;
  std::vector<PrerenderedCaption> first_text_;
  PrerenderedText* prerendered_ = nullptr;  // text_, when the first frame's captions came built
  // The label font, opening beside the window until the first frame needs it.
  std::future<std::unique_ptr<TtfText>> text_opening_;
  std::vector<Pixel> frame_;
  // What the window shows now, to find what a new frame changes.
  std::vector<Pixel> shown_;
  std::int64_t start_ns_ = 0;
  std::int64_t refresh_ns_ = 0;
  // What a present has been costing, so that one is never started just before a tick.
  std::int64_t present_cost_ns_ = 0;
  std::uint64_t presents_ = 0;
  std::function<void(double, double)> on_present_;
  std::vector<std::string> preload_cues_;
  std::vector<std::string> preload_pictures_;
  std::vector<float> preload_sizes_;
  bool audio_tried_ = false;
  bool audio_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  // Where started cues are written when a test asks (PLONTRIK_CUE_LOG), with what the mixer
  // then sounds: the cue started, and the one it cut off.
  std::ofstream cue_log_;
  std::string cue_sounding_;
  // The player's keys and buttons, on their way to the client Run serves.
  InputRouter router_{*this};
  Controls controls_{router_};
  // Whether the loop may wait for the window's events inside SDL: a controller's events do
  // not come on the display connection (SDL would poll for them every millisecond), so with
  // one connected the loop sleeps to its deadlines and asks SDL at every pass.
  bool SleepsOnConnection() const { return controls_.Connected() == 0; }
  bool keep_every_tick_ = false;
  // When the pause began on the steady clock.
  std::int64_t paused_at_ns_ = 0;
  // The paused look the frame shown has (kNone: none), which names the way back.
  PauseLook pause_shown_;
};

}  // namespace plontrik
