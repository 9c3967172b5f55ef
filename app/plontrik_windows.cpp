// The game in a Windows window.
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/play_in_win32.h"
#include "app/window_program/window_program.h"
#include "platform/host.h"
#include "hosts/windows/win32.h"
#include "hosts/windows/win_host.h"
#include "session/language_option.h"
#include "session/log_file.h"
#include "session/screen_options.h"
#include "session/settings.h"

namespace {

constexpr const char* kSettingsPlace =
    "Changes made with these last keys are kept in %APPDATA%\\Plontrik\\settings.ini, where\n"
    "keys of your own can be added for left, right, drop, up, down, yes and no (see the\n"
    "README).\n";

std::string Utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

bool Usable(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// Where the program's messages go. Started from a console, or with its output sent somewhere,
// they go there; started from the desktop, where nobody would see them, they are kept, and
// a message that ends the program is shown in a message box.
class Messages {
 public:
  Messages() {
    if (Usable(STD_ERROR_HANDLE) && Usable(STD_OUTPUT_HANDLE)) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
      std::FILE* f = nullptr;
      if (!Usable(STD_OUTPUT_HANDLE)) freopen_s(&f, "CONOUT$", "w", stdout);
      if (!Usable(STD_ERROR_HANDLE)) freopen_s(&f, "CONOUT$", "w", stderr);
      std::cout.clear();
      std::cerr.clear();
      return;
    }
    boxed_ = true;
    out_ = std::cout.rdbuf(kept_.rdbuf());
    err_ = std::cerr.rdbuf(kept_.rdbuf());
  }
  ~Messages() {
    if (!boxed_) return;
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  // Shows what was said, when nobody could see it otherwise and it matters: the help, the
  // version, or why the program stopped.
  int Show(int code, bool always = false) {
    if (!boxed_ || (code == 0 && !always)) return code;
    const std::string text = kept_.str();
    if (text.empty()) return code;
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), n);
    MessageBoxW(nullptr, wide.c_str(), L"Plontrik",
                code == 0 ? MB_OK | MB_ICONINFORMATION : MB_OK | MB_ICONERROR);
    return code;
  }

 private:
  bool boxed_ = false;
  std::ostringstream kept_;
  std::streambuf* out_ = nullptr;
  std::streambuf* err_ = nullptr;
};

int Play(const plontrik::WindowCommand& command) {
  // What the game says is kept in the log as well: started from Explorer, stderr goes nowhere
  // and the message box shows only why the program stopped.
  std::optional<plontrik::StreamLog> log;
  if (const auto log_file = plontrik::PlayerLogFilePath()) log.emplace(std::cerr, *log_file);
  plontrik::WindowSession session(command);
  if (!session.Prepare(std::cerr)) return 2;
  try {
    const std::optional<std::filesystem::path> file = plontrik::PlayerSettingsFilePath();
    plontrik::Settings settings =
        file ? plontrik::ReadSettingsFile(*file, plontrik::WarnOnStderr) : plontrik::Settings();
    plontrik::WinHost host(plontrik::ResolveAppPath());
    host.SetView(plontrik::ViewFor(command.screen, settings));
    host.UseLanguage(plontrik::LanguageFor(command.language, settings));
    if (const auto recorded = session.ReplayLanguage()) host.UseLanguage(*recorded);
    host.UseSettings(settings);
    const auto save = [&] {
      if (file &&
          plontrik::NotSaved(plontrik::SaveSettingsFile(settings, *file, plontrik::WarnOnStderr))) {
        host.NoteInCaption(plontrik::NotSavedCaption(host.language()));
      }
    };
    host.OnViewChange([&](plontrik::ViewChange change, const plontrik::WindowView& now) {
      plontrik::RecordViewChange(settings, change, now);
      save();
    });
    // What the menu changes is kept the same way, its one line at once.
    host.menu().ShowWindowRows(true);
    host.menu().UseSettings(settings, save);
    if (!session.Active()) return plontrik::PlayInWin32(host);
    host.KeepEveryTick(true);
    return plontrik::PlayInWin32(host, [&](plontrik::frmGame& game, plontrik::GameWindow& window) {
      session.Play(host, game, window,
                   [&host](plontrik::WindowClient& client) { host.Run(client); });
    });
  } catch (const std::exception& e) {
    std::cerr << "plontrik: " << e.what() << std::endl;
    return 1;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Messages messages;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  const plontrik::WindowCommand command = plontrik::ParseWindowCommand(args);
  switch (command.kind) {
    case plontrik::WindowCommand::Kind::kHelp:
      std::cout << plontrik::WindowHelp(kSettingsPlace);
      return messages.Show(std::cout.flush() ? 0 : 1, true);
    case plontrik::WindowCommand::Kind::kVersion:
      std::cout << "plontrik " << PLONTRIK_VERSION << std::endl;
      return messages.Show(std::cout ? 0 : 1, true);
    case plontrik::WindowCommand::Kind::kError:
      std::cerr << "plontrik: " << command.error << " (try plontrik --help)" << std::endl;
      return messages.Show(2);
    case plontrik::WindowCommand::Kind::kPlay:
      break;
  }
  return messages.Show(Play(command));
}
