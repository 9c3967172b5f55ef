/*
 * Checks with a status call that a path names a regular file, then reads it in 16 KiB pieces into
 * the caller's vector, up to a byte cap. Both return a reason, or empty on success.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/os_files.h"

namespace plontrik {

std::string FileProblem(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  // The error_code overload never throws. The type is tested first, so a missing path gets its own
  // words whether or not ec is set.
  switch (st.type()) {
    case fs::file_type::regular:
      return {};
    case fs::file_type::not_found:
      return "no such file";
    case fs::file_type::directory:
      return "a folder, not a file";
    case fs::file_type::fifo:
      return "a FIFO, not a file";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device, not a file";
    case fs::file_type::socket:
      return "a socket, not a file";
    default:
      // A folder on the way that cannot be entered, a loop of links, ...
      return ec ? "cannot read it (" + ec.message() + ")" : "not a file";
  }
}

std::string ReadRunTimeFile(const std::filesystem::path& file, std::uintmax_t max_bytes,
                            std::vector<std::uint8_t>& bytes) {
  // Cleared first, so the vector is empty after any failure.
  bytes.clear();
  if (std::string why = FileProblem(file); !why.empty()) return why;
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  const std::unique_ptr<std::FILE, Closer> f(OpenStdioFile(file, "rb"));
  if (!f) return "cannot read it (" + std::string(std::strerror(errno)) + ")";
  // Read in pieces rather than trusting the size the folder gives: the file may change under us.
  std::uint8_t piece[1 << 14];
  for (;;) {
    const std::size_t n = std::fread(piece, 1, sizeof piece, f.get());
    // The cap counts the total before appending. With max 20000, the first 16384 bytes pass and a
    // second full piece (32768) fails. A file of exactly max_bytes passes.
    if (bytes.size() + n > max_bytes) {
      bytes.clear();
      return "the file is too large";
    }
    bytes.insert(bytes.end(), piece, piece + n);
    // A short read ends the loop at end of file or on an error. ferror below tells the two apart.
    if (n < sizeof piece) break;
  }
  if (std::ferror(f.get())) {
    bytes.clear();
    return "cannot read it (" + std::string(std::strerror(errno)) + ")";
  }
  return {};
}

}  // namespace plontrik
