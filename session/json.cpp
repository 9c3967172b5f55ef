/*
 * A small JSON value with a writer, a dotted-path lookup, deep equality and a recursive-descent
 * reader. Json is a single struct with a kind tag and a field for each kind; the factory functions
 * set the tag. Add appends object members in order, an order that Dump keeps and operator==
 * depends on. Parser walks a string_view with one forward cursor, each Value call consuming one
 * value and the whitespace before it. ParseJson succeeds only when the whole text is one value
 * followed by nothing but whitespace.
 */
#include "session/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plontrik {

Json::Json() = default;
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(const Json&) = default;
Json& Json::operator=(Json&&) noexcept = default;
Json::~Json() = default;

Json Json::Bool(bool b) {
  Json j;
  j.kind = Kind::kBool;
  j.boolean = b;
  return j;
}
Json Json::Number(double n) {
  Json j;
  j.kind = Kind::kNumber;
  j.number = n;
  return j;
}
Json Json::String(std::string s) {
  Json j;
  j.kind = Kind::kString;
  j.string = std::move(s);
  return j;
}
Json Json::Array() {
  Json j;
  j.kind = Kind::kArray;
  return j;
}
Json Json::Object() {
  Json j;
  j.kind = Kind::kObject;
  return j;
}

// Appends without looking for an existing key, so a repeated key is dumped twice, and Find returns
// the later one.
Json& Json::Add(std::string key, Json value) {
  object.emplace_back(std::move(key), std::move(value));
  return *this;
}

// Steps down one dot-separated key per object level. An empty path returns this value itself, and
// a step into a non-object or onto a missing key gives null. "panels.imgStartbox.Top" finds
// panels, then imgStartbox, then Top.
const Json* Json::Find(std::string_view path) const {
  const Json* at = this;
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string_view key = path.substr(0, dot);
    if (at->kind != Kind::kObject) return nullptr;
    const Json* next = nullptr;
    for (const auto& [k, v] : at->object) {
      // There is no break, so with duplicate keys the last one wins.
      if (k == key) next = &v;
    }
    if (!next) return nullptr;
    at = next;
    // A path ending in a dot ends the walk at the key before it, so "panels." finds panels.
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return at;
}

namespace {

void DumpString(const std::string& s, std::string& out) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void DumpTo(const Json& j, std::string& out) {
  switch (j.kind) {
    case Json::Kind::kNull:
      out += "null";
      break;
    case Json::Kind::kBool:
      out += j.boolean ? "true" : "false";
      break;
    case Json::Kind::kNumber: {
      char buf[32];
      // Whole numbers below 1e15 in magnitude print with no fraction or exponent, so 3 prints as 3
      // and -40 as -40. Other numbers use nine significant digits, so 0.1 prints as 0.1 and 1e15
      // as 1e+15.
      if (std::isfinite(j.number) && j.number == std::trunc(j.number) &&
          std::fabs(j.number) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", j.number);
      } else {
        std::snprintf(buf, sizeof buf, "%.9g", j.number);
      }
      out += buf;
      break;
    }
    case Json::Kind::kString:
      DumpString(j.string, out);
      break;
    case Json::Kind::kArray: {
      out += '[';
      for (std::size_t i = 0; i < j.array.size(); ++i) {
        if (i) out += ',';
        DumpTo(j.array[i], out);
      }
      out += ']';
      break;
    }
    case Json::Kind::kObject: {
      out += '{';
      for (std::size_t i = 0; i < j.object.size(); ++i) {
        if (i) out += ',';
        DumpString(j.object[i].first, out);
        out += ':';
        DumpTo(j.object[i].second, out);
      }
      out += '}';
      break;
    }
  }
}

// The cursor only moves forward and is never rewound. Any failure returns nullopt straight up to
// Whole, so a partial parse yields nothing.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  std::optional<Json> Whole() {
    auto v = Value(0);
    Space();
    if (!v || at_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void Space() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
      ++at_;
  }
  bool Word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  std::optional<Json> Value(int depth) {
    // Nesting deeper than 64 arrays or objects fails the whole parse instead of recursing further.
    if (depth > 64) return std::nullopt;
    Space();
    if (at_ >= s_.size()) return std::nullopt;
    const char c = s_[at_];
    // The literals match as prefixes, so "trueish" reads true and then fails in Whole on the text
    // left over.
    if (Word("true")) return Json::Bool(true);
    if (Word("false")) return Json::Bool(false);
    if (Word("null")) return Json{};
    if (c == '"') {
      auto s = String();
      if (!s) return std::nullopt;
      return Json::String(*s);
    }
    if (c == '[') {
      ++at_;
      Json a = Json::Array();
      Space();
      // An empty array is handled here; after a comma a value must follow, so [1,] fails.
      if (at_ < s_.size() && s_[at_] == ']') {
        ++at_;
        return a;
      }
      for (;;) {
        auto v = Value(depth + 1);
        if (!v) return std::nullopt;
        a.array.push_back(std::move(*v));
        Space();
        if (at_ < s_.size() && s_[at_] == ',') {
          ++at_;
          continue;
        }
        if (at_ < s_.size() && s_[at_] == ']') {
          ++at_;
          return a;
        }
        return std::nullopt;
      }
    }
    if (c == '{') {
      ++at_;
      Json o = Json::Object();
      Space();
      if (at_ < s_.size() && s_[at_] == '}') {
        ++at_;
        return o;
      }
      for (;;) {
        Space();
        // Object keys must be quoted strings, so an unquoted key fails the parse.
        auto k = String();
        if (!k) return std::nullopt;
        Space();
        if (at_ >= s_.size() || s_[at_] != ':') return std::nullopt;
        ++at_;
        auto v = Value(depth + 1);
        if (!v) return std::nullopt;
        // A repeated key is kept as a second member, in document order.
        o.Add(*k, std::move(*v));
        Space();
        if (at_ < s_.size() && s_[at_] == ',') {
          ++at_;
          continue;
        }
        if (at_ < s_.size() && s_[at_] == '}') {
          ++at_;
          return o;
        }
        return std::nullopt;
      }
    }
    return Number();
  }
  // Returns the unescaped text between the quotes. An unterminated string, a backslash at the end
  // or an unknown escape fails, while raw control characters are kept as they are.
  std::optional<std::string> String() {
    if (at_ >= s_.size() || s_[at_] != '"') return std::nullopt;
    ++at_;
    std::string out;
    while (at_ < s_.size()) {
      const char c = s_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) return std::nullopt;
      const char e = s_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          // Exactly four hex digits must follow the u, or the parse fails.
          if (at_ + 4 > s_.size()) return std::nullopt;
          unsigned cp = 0;
          for (int i = 0; i < 4; ++i) {
            const char h = s_[at_++];
            cp <<= 4;
            if (h >= '0' && h <= '9')
              cp |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
              cp |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
              cp |= static_cast<unsigned>(h - 'A' + 10);
            else
              return std::nullopt;
          }
          // Enough for our captions: the Basic Multilingual Plane as UTF-8.
          if (cp < 0x80) {
            out += static_cast<char>(cp);
          } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }
  // Reads an optional minus, at least one digit, an optional fraction with at least one digit, and
  // an optional exponent with an optional sign and at least one digit. So "+1", ".5", "1." and
  // "1e" fail, while leading zeros are accepted and "007" reads as 7.
  std::optional<Json> Number() {
    const std::size_t start = at_;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    const std::size_t digits = at_;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
    if (at_ == digits) return std::nullopt;
    if (at_ < s_.size() && s_[at_] == '.') {
      ++at_;
      const std::size_t frac = at_;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
      if (at_ == frac) return std::nullopt;
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      const std::size_t exp = at_;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
      if (at_ == exp) return std::nullopt;
    }
    // The digits are copied into a std::string so that strtod stops at a terminator instead of
    // reading past the end of the view.
    const std::string text(s_.substr(start, at_ - start));
    return Json::Number(std::strtod(text.c_str(), nullptr));
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

}  // namespace

std::string Json::Dump() const {
  std::string out;
  DumpTo(*this, out);
  return out;
}

// Kinds must match, so the number 1 never equals the string "1" or true. Numbers compare as
// doubles, arrays element by element, and objects member by member in order, so the same members
// in another order are unequal.
bool Json::operator==(const Json& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::kNull:
      return true;
    case Kind::kBool:
      return boolean == other.boolean;
    case Kind::kNumber:
      return number == other.number;
    case Kind::kString:
      return string == other.string;
    case Kind::kArray:
      return array == other.array;
    case Kind::kObject:
      return object == other.object;
  }
  return false;
}

// Fails on empty or all-whitespace text, since Value then finds nothing to read.
std::optional<Json> ParseJson(std::string_view text) { return Parser(text).Whole(); }

}  // namespace plontrik
