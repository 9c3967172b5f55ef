// The game in a Windows window.
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/play_in_window.h"
#include "app/window_program/window_program.h"
#include "hosts/windows/win32.h"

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Messages messages;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  const plontrik::WindowCommand command = plontrik::ParseWindowCommand(args);
  // The help and the version are shown even though they end the program with 0.
  if (const std::optional<int> code =
          plontrik::AnswerWithoutWindow(command, kSettingsPlace, std::cout, std::cerr)) {
    return messages.Show(*code, command.kind != plontrik::WindowCommand::Kind::kError);
  }
  return messages.Show(plontrik::PlayWindowCommand(command));
}
