// The file calls of os_files.h on Windows: the C library's wide forms where it has them, Win32
// where it has none. <windows.h> stays in this file: it defines names the game uses.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/os_files.h"

namespace plontrik {

namespace {

// Windows' reasons as the errno values the game's messages are made from.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

std::wstring Wide(const char* utf8) {
  std::wstring out;
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (n <= 1) return out;
  out.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

}  // namespace

std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::FILE* OpenStdioFile(const std::filesystem::path& file, const char* mode) {
  return ::_wfopen(file.c_str(), Wide(mode).c_str());
}

int File::Close() {
  if (fd_ < 0) return 0;
  return ::_close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
}

int File::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // The C library takes an unsigned int at a time.
    const auto piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int n = ::_write(fd_, bytes.data(), piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

std::ptrdiff_t File::ReadSome(char* into, std::size_t size) {
  const auto piece = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
  for (;;) {
    const int n = ::_read(fd_, into, piece);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Through CreateFileW rather than _wopen, which cannot open a folder: a folder is then refused
// by what it is, as on other systems, not by "Permission denied". No O_NONBLOCK here: what would
// block on a POSIX system (a FIFO) has no name in a Windows folder.
File OpenToRead(const std::filesystem::path& file, bool /*no_wait*/) {
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return File();
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return File(fd);
}

File CreateNewFile(const std::filesystem::path& file) {
  return File(::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE));
}

File OpenToWrite(const std::filesystem::path& file) {
  return File(::_wopen(file.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT));
}

File CreateTemporaryFile(const std::filesystem::path& file) {
  return File(::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE));
}

std::uint64_t ThisProcess() { return GetCurrentProcessId(); }

bool ProcessRunning(std::uint64_t process) {
  if (process == 0 || process > 0xffffffffu) return false;
  const HANDLE handle =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
  // Denied: running, as another user.
  if (handle == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
  CloseHandle(handle);
  return running;
}

std::optional<OpenFileInfo> InfoOf(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return std::nullopt;
  }
  OpenFileInfo info;
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      info.not_a_file = "a FIFO, not a file";
      return info;
    case FILE_TYPE_CHAR:
      info.not_a_file = "a device, not a file";
      return info;
    default:
      info.not_a_file = "not a file";
      return info;
  }
  // The volume's serial number and the file's index on it name the file as a device and an
  // inode do on a POSIX system.
  BY_HANDLE_FILE_INFORMATION about{};
  if (!GetFileInformationByHandle(handle, &about)) {
    errno = ErrnoOf(GetLastError());
    return std::nullopt;
  }
  info.id = {about.dwVolumeSerialNumber,
             (std::uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow};
  info.size = (std::uint64_t{about.nFileSizeHigh} << 32) | about.nFileSizeLow;
  if (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    info.not_a_file = "a folder, not a file";
  } else {
    info.regular = true;
  }
  return info;
}

int EmptyFile(int fd) { return ::_chsize_s(fd, 0); }

int SyncFile(int fd) { return ::_commit(fd) == 0 ? 0 : errno; }

// The new file takes the folder's permissions, as any file made there does.
void CopyPermissions(const std::filesystem::path& /*like*/, int /*fd*/) {}

int PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& file) {
  if (MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return ErrnoOf(GetLastError());
}

void RemoveFile(const std::filesystem::path& file) { ::_wunlink(file.c_str()); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < n; ++i) {
    std::string arg;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    if (bytes > 1) {
      arg.resize(static_cast<std::size_t>(bytes));
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
      arg.resize(static_cast<std::size_t>(bytes - 1));
    }
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
}

std::filesystem::path EnvironmentPath(const char* name) {
  const wchar_t* value = ::_wgetenv(Wide(name).c_str());
  return value ? std::filesystem::path(value) : std::filesystem::path();
}

void BinaryStandardStreams() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

// Standard input has no name in a Windows folder.
std::filesystem::path StandardInputName() { return {}; }

std::filesystem::path ExecutableFolder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) return std::filesystem::path(std::wstring(name.data(), n)).parent_path();
    // Cut short: a path longer than MAX_PATH, allowed with long paths enabled.
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

}  // namespace plontrik
