#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/picture.h"
#include "platform/window_client.h"

struct SDL_Window;
struct SDL_Surface;
struct Mix_Chunk;

namespace plontrik {

class TtfText;

// The real host: one SDL window, the steady clock, SDL_mixer for the cues.
class SdlHost : public Host {
 public:
  explicit SdlHost(std::filesystem::path app_path);
  ~SdlHost() override;

  // Opens the window; false (with the reason on stderr) when there is no display. Only a real
  // display counts: SDL's offscreen and dummy drivers, which show nothing, only when
  // SDL_VIDEODRIVER names them. The label font opens on a second thread meanwhile.
  bool Open(const char* caption, const PictureRef& icon);
  // Shows the first frame, then loads what play needs (the sound device, the preloads) before
  // the clock starts; then delivers keys and ticks until the game ends or the window closes.
  void Run(WindowClient& client);

  // Opens the sound device, once; a machine without one plays silently, says so in one line,
  // and the sound library's own complaints stay quiet. Needs no window.
  void OpenAudio();
  bool HasAudio() const { return audio_; }

  void PlayCue(std::string_view game_path) override;
  // What play will need, loaded right after the first frame is shown, so that its first use
  // in play costs no disk read, no decoding and no font loading in a tick, and a file that
  // cannot be read is named at start. The label sizes are opened beside the window when this
  // comes before Open.
  void Preload(std::initializer_list<std::string_view> cues,
               std::initializer_list<std::string_view> pictures,
               std::initializer_list<float> sizes);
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
  void SleepUntilNs(std::int64_t ns) const;
  // Sleeps until `ns` or until the window's event connection has something; true for the
  // latter (or a signal).
  bool WaitUntilNs(std::int64_t ns) const;
  // Sends the window what changed since the last frame (everything when `whole`); false when
  // it did not reach the window, and then the next one goes whole.
  bool Present(const WindowLayers& layers, bool whole);
  // Takes the events the window has for us; false once the window was closed.
  bool PumpEvents(WindowClient& client, bool& whole);
  void ReleaseAllKeys(WindowClient& client);
  Mix_Chunk* Cue(std::string_view game_path);

  SDL_Window* window_ = nullptr;
  // frame_ seen as an SDL surface, blitted to the window's own surface.
  SDL_Surface* frame_surface_ = nullptr;
  std::unique_ptr<TtfText> text_;
  // The label font, opening beside the window until the first frame needs it.
  std::future<std::unique_ptr<TtfText>> text_opening_;
  // Where the window's events arrive (the X connection), -1 when the driver does not say:
  // the host then sleeps on it and asks SDL for events only when some came.
  int event_fd_ = -1;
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
  std::set<std::int16_t> down_;
};

}  // namespace plontrik
