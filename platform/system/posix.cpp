#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/host.h"
#include "platform/os_files.h"

namespace plontrik {

std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::string(utf8));
}

std::FILE* OpenStdioFile(const std::filesystem::path& file, const char* mode) {
  return std::fopen(file.c_str(), mode);
}

int File::Close() {
  if (fd_ < 0) return 0;
  // Not tried again after an interruption: the descriptor is gone either way on Linux, and
  // another thread may have been given its number since.
  return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
}

int File::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

std::ptrdiff_t File::ReadSome(char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

File OpenToRead(const std::filesystem::path& file, bool no_wait) {
  return File(::open(file.c_str(), O_RDONLY | O_CLOEXEC | (no_wait ? O_NONBLOCK : 0)));
}

File CreateNewFile(const std::filesystem::path& file) {
  // O_EXCL refuses an existing file, a link to one included, in the same step as creating it.
  return File(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
}

File OpenToWrite(const std::filesystem::path& file) {
  return File(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
}

File CreateTemporaryFile(const std::filesystem::path& file) {
  return File(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
}

std::uint64_t ThisProcess() { return static_cast<std::uint64_t>(::getpid()); }

bool ProcessRunning(std::uint64_t process) {
  const auto pid = static_cast<pid_t>(process);
  if (pid <= 0 || static_cast<std::uint64_t>(pid) != process) return false;
  // EPERM: running, as another user.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::optional<OpenFileInfo> InfoOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  OpenFileInfo info;
  info.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  info.regular = S_ISREG(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  if (S_ISDIR(st.st_mode)) {
    info.not_a_file = "a folder, not a file";
  } else if (S_ISFIFO(st.st_mode)) {
    info.not_a_file = "a FIFO, not a file";
  } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    info.not_a_file = "a device, not a file";
  } else if (S_ISSOCK(st.st_mode)) {
    info.not_a_file = "a socket, not a file";
  } else if (!info.regular) {
    info.not_a_file = "not a file";
  }
  return info;
}

int EmptyFile(int fd) { return ::ftruncate(fd, 0) == 0 ? 0 : errno; }

int SyncFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

void CopyPermissions(const std::filesystem::path& like, int fd) {
  if (struct stat st{}; ::stat(like.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::fchmod(fd, st.st_mode & 0777);
  }
}

int PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& file) {
  if (::rename(temp.c_str(), file.c_str()) != 0) return errno;
  // The new name is an entry in the folder: until the folder is synced, a power cut can bring
  // back the old file. The file is in place whatever the sync says (some file systems cannot
  // sync a folder), and a power cut leaves one file or the other whole, so a failure here is
  // not the save's failure.
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return 0;
}

void RemoveFile(const std::filesystem::path& file) { ::unlink(file.c_str()); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::filesystem::path EnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::filesystem::path(value) : std::filesystem::path();
}

void BinaryStandardStreams() {}

std::filesystem::path StandardInputName() { return "/dev/stdin"; }

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // No guess from the working folder: that would let where the game was started from decide
  // which files it reads.
  if (ec) return {};
  return exe.parent_path();
}

}  // namespace plontrik
