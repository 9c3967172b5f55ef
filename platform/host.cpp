/*
 * Gives every host the same handling of run-time files: game paths become files under App.Path,
 * pictures and cue checks are cached by game path, and warnings are given once per key.
 * LoadPicture and CueFile also cache their failures, so a missing file is tried and named only
 * once. ResolveAppPath picks App.Path at start by asking HoldsRunTimeFiles about the program's
 * folder, then about ../share/plontrik beside it.
 */
#include "platform/host.h"

#include <algorithm>
#include <iostream>
#include <system_error>

#include "platform/embedded.h"
#include "platform/gif.h"
#include "platform/printable.h"
#include "platform/run_time_files.h"
#include "platform/wav.h"

namespace plontrik {

Host::Host(std::filesystem::path app_path, std::uint64_t seed)
    : app_path_(std::move(app_path)), random_(seed) {
  warn_ = [](const std::string& line) { std::cerr << "plontrik: " << line << std::endl; };
}

// Splits on either slash, drops empty and "." parts, and refuses any "..". With App.Path /opt/p,
// "\lyd\kasse.wav" gives /opt/p/lyd/kasse.wav, while "\img\..\x" gives nothing. The loop runs
// while start <= size, so the last part is taken even with no separator after it.
std::optional<std::filesystem::path> Host::AppFile(std::string_view game_path) const {
  if (app_path_.empty()) return std::nullopt;
  std::filesystem::path p = app_path_;
  std::size_t start = 0;
  while (start <= game_path.size()) {
    std::size_t end = game_path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = game_path.size();
    const std::string_view part = game_path.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") p /= std::string(part);
    start = end + 1;
  }
  return p;
}

std::string Host::DesignFile(std::string_view file) const {
  std::string chosen(file);
  // Only English has other drawings. "startbox.png" becomes "startbox_en.png" only when the
  // embedded "startbox_en.png.raw" is non-empty. A name with no dot is kept as it is.
  if (language_ != Language::kEnglish) return chosen;
  const std::size_t dot = chosen.rfind('.');
  if (dot == std::string::npos) return chosen;
  std::string english = chosen.substr(0, dot) + "_en" + chosen.substr(dot);
  return EmbeddedFile(english + ".raw").empty() ? chosen : english;
}

PictureRef Host::LoadPicture(std::string_view game_path) {
  const std::string key(game_path);
  // Hits include failures: an empty PictureRef is stored below, so a bad file is neither read nor
  // named again.
  if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
  PictureRef pic;
  if (auto file = AppFile(game_path)) {
    GifResult r = ReadGifFile(*file, key);
    pic = std::move(r.picture);
    if (!pic) WarnOnce(key, "cannot load picture " + Printable(file->string()) + ": " + r.error);
  } else if (!app_path_.empty()) {
    WarnOnce(key, "cannot load picture " + Printable(key) + ": the path leaves the game's folder");
  }
  pictures_[key] = pic;
  return pic;
}

std::optional<std::filesystem::path> Host::CueFile(std::string_view game_path) {
  const std::string key(game_path);
  // The same caching as pictures: an unplayable cue is stored as nothing and is not checked again.
  if (auto it = cues_.find(key); it != cues_.end()) return it->second;
  std::optional<std::filesystem::path> file = AppFile(game_path);
  if (file) {
    if (const std::string why = WavFileProblem(*file); !why.empty()) {
      WarnOnce(key, "cannot play sound " + Printable(file->string()) + ": " + why);
      file.reset();
    }
  } else if (!app_path_.empty()) {
    WarnOnce(key, "cannot play sound " + Printable(key) + ": the path leaves the game's folder");
  }
  cues_[key] = file;
  return file;
}

void Host::WarnOnce(const std::string& key, const std::string& message) {
  if (warned_[key]) return;
  warned_[key] = true;
  if (warn_) warn_(message);
}

bool HoldsRunTimeFiles(const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  const auto holds = [&](std::string_view game_path) {
    // Drops the game path's first character, the leading separator, and turns backslashes into
    // slashes, so "\lyd\x.wav" is tested as folder/lyd/x.wav. ec takes any error, which makes that
    // file count as absent.
    std::string file(game_path.substr(1));
    std::replace(file.begin(), file.end(), '\\', '/');
    return std::filesystem::is_regular_file(folder / file, ec);
  };
  return std::any_of(kItemPictures.begin(), kItemPictures.end(), holds) ||
         std::any_of(kCues.begin(), kCues.end(), holds);
}

std::filesystem::path ResolveAppPath(const std::filesystem::path& exe_folder, std::ostream& err) {
  if (exe_folder.empty()) {
    err << "plontrik: cannot tell which folder the program lies in; playing with the built-in "
           "pictures and no sound"
        << std::endl;
    return {};
  }
  const std::filesystem::path tried[] = {
      exe_folder,
      (exe_folder / ".." / "share" / "plontrik").lexically_normal(),
  };
  for (const auto& folder : tried) {
    if (HoldsRunTimeFiles(folder)) return folder;
  }
  err << "plontrik: no run-time files (img/hardware, lyd) in " << Printable(tried[0].string())
      << " or " << Printable(tried[1].string())
      << "; playing with the built-in pictures and no sound" << std::endl;
  return {};
}

std::filesystem::path ResolveAppPath() { return ResolveAppPath(ExecutableFolder(), std::cerr); }

}  // namespace plontrik
