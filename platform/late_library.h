#pragma once
#include <dlfcn.h>

#include <optional>
#include <string>

namespace plontrik {

// A shared library opened when first asked for rather than at exec, and kept open for good;
// why it could not be, when it could not.
struct LateLibrary {
  void* handle = nullptr;
  std::string error;
  explicit LateLibrary(const char* soname) {
    handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* e = ::dlerror();
      error = e ? e : std::string("cannot load ") + soname;
    }
  }
  // Fills `fn` with the named call; false (and why) when the library lacks it.
  template <typename Fn>
  bool Get(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(::dlsym(handle, name));
    if (!fn) error = std::string(name) + " is missing from the library";
    return fn != nullptr;
  }
};

// The calls a late library gave, or nothing with why in `why`.
template <typename Calls>
const Calls* LateCalls(const std::optional<Calls>& calls, const std::string& error,
                       std::string* why) {
  if (!calls && why) *why = error;
  return calls ? &*calls : nullptr;
}

}  // namespace plontrik
