#pragma once
#include <cstdint>
#include <filesystem>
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

  void sndPlaySoundA(std::string_view game_path, unsigned flags) override;
  void Randomize() override;

 private:
  std::int64_t ElapsedMs() const;
  void SleepUntilMs(std::int64_t ms) const;
  void Present(const WindowLayers& layers);
  void ReleaseAllKeys(WindowClient& client);

  SDL_Window* window_ = nullptr;
  // frame_ seen as an SDL surface, blitted to the window's own surface.
  SDL_Surface* frame_surface_ = nullptr;
  std::unique_ptr<TtfText> text_;
  std::vector<Pixel> frame_;
  std::int64_t start_ns_ = 0;
  bool audio_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::int16_t> down_;
};

}  // namespace plontrik
