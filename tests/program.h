#pragma once
// Runs a program the way a shell user would, for tests of whole executables.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace plontrik::testing {

struct ProgramRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs a shell command with its standard error sent to err_file; both streams come back.
inline ProgramRun RunCommand(const std::string& command, const std::filesystem::path& err_file) {
  ProgramRun r;
  FILE* p = popen((command + " 2>'" + err_file.string() + "'").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err_file);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

}  // namespace plontrik::testing
