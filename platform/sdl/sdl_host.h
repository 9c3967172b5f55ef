#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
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

  // Opens the window; false (with the reason on stderr) when there is no display.
  bool Open(const char* caption, const PictureRef& icon);
  // Delivers keys and ticks until the game ends or the window is closed.
  void Run(WindowClient& client);

  void PlayCue(std::string_view game_path) override;
  // Loads cues and label sizes ahead, right after the first frame is shown, so that their
  // first use in play costs no disk read, no conversion and no font loading in a tick.
  void Preload(std::initializer_list<std::string_view> cues, std::initializer_list<float> sizes);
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
  // Sends the window what changed since the last frame (everything when `whole`).
  void Present(const WindowLayers& layers, bool whole);
  void ReleaseAllKeys(WindowClient& client);
  Mix_Chunk* Cue(std::string_view game_path);

  SDL_Window* window_ = nullptr;
  // frame_ seen as an SDL surface, blitted to the window's own surface.
  SDL_Surface* frame_surface_ = nullptr;
  std::unique_ptr<TtfText> text_;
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
  std::vector<float> preload_sizes_;
  bool audio_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::int16_t> down_;
};

}  // namespace plontrik
