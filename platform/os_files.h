#pragma once
// The few file calls that differ between the systems the game is built for, each named for
// what the game needs rather than for the call that does it. The POSIX forms are in
// platform/system/posix.cpp, the Windows ones in platform/system/windows.cpp; the build picks
// one. Paths are
// wide on Windows, so a folder named in any letters works there too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plontrik {

// A path from UTF-8 text (a script line, an option): on Windows a plain string would be read
// in the machine's code page.
std::filesystem::path Utf8Path(std::string_view utf8);

// The C library's fopen, for a path in any letters.
std::FILE* OpenStdioFile(const std::filesystem::path& file, const char* mode);

// An open file, closed when it goes. Its descriptor is one a started program does not
// inherit.
class File {
 public:
  File() = default;
  // Takes `fd` over: it is closed with the File.
  explicit File(int fd) noexcept : fd_(fd) {}
  File(File&& other) noexcept : fd_(other.Release()) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.Release();
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Hands the descriptor over without closing it.
  int Release() noexcept { return std::exchange(fd_, -1); }
  // errno of the closing (a write the system held back can fail here), or 0.
  int Close();

  // Writes all of `bytes`, however many calls it takes (a signal can cut one short): errno, or
  // 0. A system that takes nothing gives EIO.
  int WriteAll(std::string_view bytes);
  // Up to `size` bytes as they come (a pipe or a terminal gives what it has): how many, 0 at
  // the end, or -1 with errno set.
  std::ptrdiff_t ReadSome(char* into, std::size_t size);

 private:
  int fd_ = -1;
};

// Each of these gives a File that is not open, with errno set, when it fails.
// To read; `no_wait` opens a FIFO with no writer at once instead of waiting for one.
File OpenToRead(const std::filesystem::path& file, bool no_wait);
// To write from its start, creating it; fails with EEXIST when anything lies there already.
File CreateNewFile(const std::filesystem::path& file);
// To write into a file that is there, without emptying it.
File OpenToWrite(const std::filesystem::path& file);
// To write a temporary file that is emptied if there; never through a link lying there.
File CreateTemporaryFile(const std::filesystem::path& file);

// This program's process number, and whether a process of that number is running: a
// temporary file named for its process can be told from one a killed program left behind.
std::uint64_t ThisProcess();
bool ProcessRunning(std::uint64_t process);

// A file by its identity, the same under every name and link to it.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// What lies behind an open descriptor.
struct OpenFileInfo {
  FileId id;
  bool regular = false;
  std::uint64_t size = 0;
  // Why it is not a file the game reads ("a folder, not a file", ...), or empty.
  std::string not_a_file;
};
// Nothing, with errno set, when the system cannot say.
std::optional<OpenFileInfo> InfoOf(int fd);

// Empties an open regular file; errno, or 0.
int EmptyFile(int fd);
// Gets what was written onto the disk; errno, or 0.
int SyncFile(int fd);
// Gives `fd` the permissions the file `like` has, when it is a regular file.
void CopyPermissions(const std::filesystem::path& like, int fd);
// Puts `temp` in the place of `file` in one step: at any moment `file` is either the old one
// or the new one, and once this returns the new one is on the disk with its name (the folder
// synced too). errno of the renaming (or the nearest to the system's reason), or 0.
int PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& file);
// Removes a file; nothing said when it cannot.
void RemoveFile(const std::filesystem::path& file);

// The program's arguments as UTF-8, whatever the system hands `main`: on Windows the wide
// command line, so a file named in any letters can be given.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// The path an environment variable holds, read in its own letters; empty when it is unset.
std::filesystem::path EnvironmentPath(const char* name);

// Standard input and output carry bytes as they are: no line ends turned into others.
void BinaryStandardStreams();
// Where standard input can be named as a file, so that a file read from it can be told apart.
std::filesystem::path StandardInputName();

}  // namespace plontrik
