#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/language.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace plontrik {

// Everything the game takes from the machine it runs on. Every host stands behind it: the SDL
// window on the steady clock, the headless host on virtual time, the browser on the page's
// clock, and those to come.
//
// Start-up may take two threads: a window host may make the game (frmGame and its Form_Load)
// on a second thread while its window opens, since neither needs the other. That work may use
// scheduler() and random() of the host, and nothing else of it: cues, pictures read under
// App.Path, warnings and the host's own devices stay the opening thread's until it has waited
// for the game. The game's setup keeps to that: it sets its timers and its scene and reads no
// file. (SdlHost::Open says when the second thread may start.)
class Host {
 public:
  Host(std::filesystem::path app_path, std::uint64_t seed);
  virtual ~Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Scheduler& scheduler() { return scheduler_; }
  const Scheduler& scheduler() const { return scheduler_; }
  RandomSource& random() { return random_; }

  // App.Path: the folder the run-time files are read from, fixed at start.
  const std::filesystem::path& AppPath() const { return app_path_; }
  // A game path such as "\lyd\kasse.wav" as a file under App.Path; nothing when the path
  // could leave that folder, or when App.Path is empty (the program's folder is unknown): a
  // relative App.Path would read files from wherever the program was started.
  std::optional<std::filesystem::path> AppFile(std::string_view game_path) const;

  // Reads a GIF under App.Path. A file that cannot be read gives nothing, and one line on
  // stderr names it, once per file. With no App.Path (the program's start said so already)
  // nothing is read and nothing more is said.
  PictureRef LoadPicture(std::string_view game_path);

  // The file of a cue under App.Path when it is a sound the game can play. Each cue is checked
  // once, the same way in every host, and one that cannot be played is named once on stderr.
  std::optional<std::filesystem::path> CueFile(std::string_view game_path);

  // The language of the panels: it is set before the game is made, which takes its design
  // pictures once.
  void SetLanguage(Language language) { language_ = language; }
  Language language() const { return language_; }
  // The built-in design picture to show for `file` ("startbox.png"): its English drawing
  // ("startbox_en.png") when the language is English and there is one, else `file` itself. A
  // host with drawings of its own for some of them (the web page's for a touch screen) chooses
  // those where it has them.
  virtual std::string DesignFile(std::string_view file) const;

  // Starts a cue under App.Path at once and returns; a new cue cuts off one still playing,
  // a missing file plays nothing.
  virtual void PlayCue(std::string_view game_path) = 0;

  // Re-seeds the random source from the host's clock.
  virtual void Randomize() = 0;
  float Rnd() { return random_.Rnd(); }

  // Ends the program: no handler runs after this.
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }

  // Prints a warning on stderr once per key (a file name, a device).
  void WarnOnce(const std::string& key, const std::string& message);
  // Where warnings go; tests catch them here.
  void SetWarningSink(std::function<void(const std::string&)> sink) { warn_ = std::move(sink); }

 private:
  std::filesystem::path app_path_;
  Scheduler scheduler_;
  RandomSource random_;
  bool ended_ = false;
  Language language_ = Language::kDanish;
  std::map<std::string, PictureRef> pictures_;
  std::map<std::string, std::optional<std::filesystem::path>> cues_;
  std::map<std::string, bool> warned_;
  std::function<void(const std::string&)> warn_;
};

// The folder of the running executable, as the system tells it; empty when it cannot be told
// (platform/system/).
std::filesystem::path ExecutableFolder();

// True when `folder` holds any of the game's run-time files (the item pictures, the sounds).
bool HoldsRunTimeFiles(const std::filesystem::path& folder);

// App.Path for a program that lies in `exe_folder`: that folder itself when it holds the
// run-time files (a build tree runs as it is), otherwise ../share/plontrik beside it (an install
// under any prefix). Only the program's own place counts, never the environment or the working
// folder. When neither folder holds the files, `err` gets one line listing the folders tried and
// an empty App.Path comes back: the game still runs, on its built-in pictures and without sound,
// and does not name each missing file again.
std::filesystem::path ResolveAppPath(const std::filesystem::path& exe_folder, std::ostream& err);
// The same for the running executable, reporting on stderr.
std::filesystem::path ResolveAppPath();

}  // namespace plontrik
