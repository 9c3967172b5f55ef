#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plontrik {

// Just enough JSON for the scenario runner: build the state, print it, read a value back.
struct Json {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> array;
  std::vector<std::pair<std::string, Json>> object;

  // Out of line: a member holding pairs of this very type only completes after the class,
  // and clang will not instantiate the vector's destructor inside it.
  Json();
  Json(const Json&);
  Json(Json&&) noexcept;
  Json& operator=(const Json&);
  Json& operator=(Json&&) noexcept;
  ~Json();

  static Json Bool(bool b);
  static Json Number(double n);
  static Json String(std::string s);
  static Json Array();
  static Json Object();

  Json& Add(std::string key, Json value);  // object member, in order
  // A member of an object, or a dotted path of members ("timers.tmrSpil.Enabled").
  const Json* Find(std::string_view path) const;

  std::string Dump() const;
  bool operator==(const Json& other) const;
};

// Parses one whole JSON text; nothing when it is not valid JSON.
std::optional<Json> ParseJson(std::string_view text);

}  // namespace plontrik
