/*
 * Converts JSON text to a tree of Value and back, and does the untemplated work of reading values
 * into records. Parse first measures the nesting, then lets nlohmann::json read the text and
 * copies its result into Value; Write walks a tree recursively and appends to one string. For
 * records, a ReadField overload checks and converts one value, and on a wrong type hands it to
 * Mismatch with the Path that leads to it. The mismatches of one read are counted in a shared
 * ReadState, so Finish has to run after the last field. Read accessors on Value give a fallback
 * for a wrong type instead of failing.
 */
#include "engine/json.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine::json {

namespace {
// Accessors that return references hand these out when the type is wrong or the member is missing.
// They outlive the call, so the reference does not dangle, and being const they can be shared by
// all callers.
const Value kNull;
const std::string kEmptyString;
const Array kEmptyArray;
const Object kEmptyObject;
}  // namespace

bool Value::asBool(bool fallback) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return fallback;
}
// Floats lose their fraction toward zero: 2.9 gives 2 and -2.9 gives -2. ReadField for integers
// does not rely on this, because it refuses fractions through IntegralIn first.
int64_t Value::asInt(int64_t fallback) const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  if (auto* f = std::get_if<Float>(&v_)) {
    // Casting a double outside the int64 range is undefined behaviour, so NaN, infinities and
    // magnitudes above 9.2e18 take the fallback. The bound sits a little below 2^63 (about
    // 9.223e18), so floats in that last gap fall back too.
    if (!std::isfinite(f->d) || std::fabs(f->d) > 9.2e18) return fallback;
    return static_cast<int64_t>(f->d);
  }
  return fallback;
}
// Integers beyond 2^53 may be rounded here, since a double cannot hold each of them exactly.
double Value::asDouble(double fallback) const {
  if (auto* f = std::get_if<Float>(&v_)) return f->d;
  if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  return fallback;
}
// The reference points into this value, so it is good only while the value lives and keeps its
// string. The overload with a fallback returns a copy instead.
const std::string& Value::asString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return kEmptyString;
}
std::string Value::asString(std::string_view fallback) const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return std::string(fallback);
}
const Array& Value::asArray() const {
  if (auto* a = std::get_if<Array>(&v_)) return *a;
  return kEmptyArray;
}
const Object& Value::asObject() const {
  if (auto* o = std::get_if<Object>(&v_)) return *o;
  return kEmptyObject;
}
// A value of another type is replaced by an empty array, and what it held is lost. This is what
// lets Push start from a null value.
Array& Value::mutableArray() {
  if (!isArray()) v_ = Array{};
  return std::get<Array>(v_);
}
Object& Value::mutableObject() {
  if (!isObject()) v_ = Object{};
  return std::get<Object>(v_);
}
// A linear scan that returns the first match. The pointer refers into the member vector, so adding
// a member may invalidate it.
const Value* Value::Find(std::string_view key) const {
  if (auto* o = std::get_if<Object>(&v_))
    for (auto& [k, v] : *o)
      if (k == key) return &v;
  return nullptr;
}
// A missing member and a non-object both give the shared null, so lookups can be chained:
// v["a"]["b"] is null when "a" is absent. Use Find to tell a missing member from one that is null.
const Value& Value::operator[](std::string_view key) const {
  const Value* v = Find(key);
  return v ? *v : kNull;
}
// Replacing a member keeps its place in the order; a new one goes to the end. The returned
// reference may dangle after a later Set that adds a member, because the vector can reallocate.
Value& Value::Set(std::string_view key, Value v) {
  Object& o = mutableObject();
  for (auto& [k, existing] : o)
    if (k == key) return existing = std::move(v);
  o.emplace_back(std::string(key), std::move(v));
  return o.back().second;
}
size_t Value::size() const {
  if (auto* a = std::get_if<Array>(&v_)) return a->size();
  if (auto* o = std::get_if<Object>(&v_)) return o->size();
  return 0;
}
// Numbers compare by value across the two kinds, so 3 equals 3.0. Two ints compare as int64 to
// keep all their digits; a mixed pair compares as doubles. Other types must match exactly, and
// since objects are vectors, the same members in another order are not equal.
bool Value::operator==(const Value& o) const {
  if (isNumber() && o.isNumber()) {
    if (isInt() && o.isInt()) return asInt() == o.asInt();
    return asDouble() == o.asDouble();
  }
  return v_ == o.v_;
}

// std::to_chars gives the shortest text that reads back exactly, in plain or exponent
// form, whichever is shorter (-20 stays "-20", not "-2e+01").
std::string ShortestFloat(float f) {
  // JSON has no spelling for NaN or infinity, and to_chars would write text that no JSON parser
  // accepts.
  if (!std::isfinite(f)) return "null";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string ShortestDouble(double d) {
  if (!std::isfinite(d)) return "null";
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

namespace {
// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0)
    n = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    n = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    n = 4, cp = c & 0x07;
  else
    return 0;
  // Checked before the loop reads ahead, so a sequence cut off by the end of the text counts as
  // invalid.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // The smallest code point that needs n bytes, indexed by n. It refuses overlong forms: C0 80
  // decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused as well.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// True when the text has no point and no exponent, as in "-20"; "1e+20" and "0.5" give false. The
// 'n' catches "nan", "inf" and "null".
bool NumberLooksIntegral(const std::string& s) {
  return s.find_first_of(".eEn") == std::string::npos;
}

// Copies the parser's tree by recursion, one call per nesting level, which is why Parse limits the
// depth beforehand. Since nlohmann::json keeps objects in a sorted map, parsed members arrive in
// key order, not in the order of the text.
Value FromNlohmann(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return Value();
    case nlohmann::json::value_t::boolean:
      return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return Value(j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
      auto u = j.get<uint64_t>();
      // 9223372036854775807 still fits and stays an int; 9223372036854775808 becomes a double,
      // matching the Value constructor for unsigned long long.
      if (u > static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
      return Value(static_cast<int64_t>(u));
    }
    case nlohmann::json::value_t::number_float:
      return Value(j.get<double>());
    case nlohmann::json::value_t::string:
      return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      Array a;
      a.reserve(j.size());
      for (auto& e : j)
        a.push_back(FromNlohmann(e));
      return Value(std::move(a));
    }
    case nlohmann::json::value_t::object: {
      Object o;
      o.reserve(j.size());
      // The parser's object keeps one member per key (of duplicates, the last one wins), so
      // members go straight in: a hostile document with a million keys stays linear.
      for (auto it = j.begin(); it != j.end(); ++it)
        o.emplace_back(it.key(), FromNlohmann(it.value()));
      return Value(std::move(o));
    }
    default:
      return Value();
  }
}
}  // namespace

void WriteString(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t n = Utf8Length(s, i);
      if (n == 0) {
        // The bytes of U+FFFD in UTF-8. Only one input byte is skipped, so a good character after
        // a broken lead byte survives: E2 41 becomes U+FFFD followed by "A".
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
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
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

// Here depth is the level of v itself; its children are indented at depth + 1 and its closing
// bracket returns to depth. Pretty output puts each element on its own line, while an empty array
// or object stays "[]" or "{}".
void WriteTo(std::string& out, const Value& v, bool pretty, int depth) {
  auto newline = [&](int d) {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<size_t>(d) * 2, ' ');
  };
  switch (v.type()) {
    case Value::Type::kNull:
      out += "null";
      break;
    case Value::Type::kBool:
      out += v.asBool() ? "true" : "false";
      break;
    case Value::Type::kInt:
      out += std::to_string(v.asInt());
      break;
    case Value::Type::kFloat: {
      auto& f = std::get<Value::Float>(v.v_);
      // A value built from a float is narrowed back first, so 0.1f prints as 0.1 and not with the
      // extra digits of its double form. A whole float such as 3 then gets ".0" below.
      std::string s = f.single ? ShortestFloat(static_cast<float>(f.d)) : ShortestDouble(f.d);
      // Keep floats recognisable as floats when read back.
      if (s != "null" && NumberLooksIntegral(s)) s += ".0";
      out += s;
      break;
    }
    case Value::Type::kString:
      WriteString(out, v.asString());
      break;
    case Value::Type::kArray: {
      out += '[';
      bool first = true;
      for (auto& e : v.asArray()) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        WriteTo(out, e, pretty, depth + 1);
      }
      if (!v.asArray().empty()) newline(depth);
      out += ']';
      break;
    }
    case Value::Type::kObject: {
      out += '{';
      bool first = true;
      for (auto& [k, e] : v.asObject()) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        WriteString(out, k);
        out += pretty ? ": " : ":";
        WriteTo(out, e, pretty, depth + 1);
      }
      if (!v.asObject().empty()) newline(depth);
      out += '}';
      break;
    }
  }
}

std::string Write(const Value& v, bool pretty) {
  std::string out;
  WriteTo(out, v, pretty, 0);
  return out;
}

namespace {
// Converting and writing values recurses, so documents nested deeper than any real one
// are refused before they can exhaust the stack.
constexpr int kMaxDepth = 256;
// Counts open brackets without building anything. Brackets inside strings do not count, and a
// backslash skips the next character so that an escaped quote does not end the string. Level 256
// passes and 257 is refused. Other malformed text is left for the parser to report.
bool TooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}
}  // namespace

ParseResult Parse(std::string_view text) {
  ParseResult r;
  if (TooDeep(text)) {
    r.error = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    return r;
  }
  try {
    // The last two arguments make errors throw, to be caught below, and refuse comments in the
    // text.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
    r.value = FromNlohmann(j);
    // Set last, so an exception from the parse or the conversion leaves ok false.
    r.ok = true;
  } catch (const nlohmann::json::exception& e) {
    r.error = e.what();
  }
  return r;
}

// ---- Records --------------------------------------------------------------------------

namespace detail {

namespace {
// A hostile document can hold thousands of mismatches; the log keeps the first ones.
constexpr int kMaxLoggedMismatches = 20;
// Doubles below this magnitude round to a finite float: FLT_MAX plus half its last step.
const double kFloatLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);

std::string Describe(const Value& v) {
  switch (v.type()) {
    case Value::Type::kNull:
      return "null";
    case Value::Type::kBool:
      return v.asBool() ? "true" : "false";
    case Value::Type::kInt:
      return "the number " + std::to_string(v.asInt());
    case Value::Type::kFloat:
      return "the number " + ShortestDouble(v.asDouble());
    case Value::Type::kString:
      return "a string";
    case Value::Type::kArray:
      return "an array";
    case Value::Type::kObject:
      return "an object";
  }
  return "null";
}

// Accepts an int or a float with a whole value inside lo..hi, and leaves out untouched on failure.
// For the int range, 3.0 gives 3, while 3.5 fails the trunc test and 1e10 fails the upper bound.
bool IntegralIn(const Value& v, int64_t lo, int64_t hi, int64_t& out) {
  if (v.isInt()) {
    int64_t i = v.asInt();
    if (i < lo || i > hi) return false;
    out = i;
    return true;
  }
  if (!v.isFloat()) return false;
  double d = v.asDouble();
  // hi + 1 as a double is exactly 2^31 or 2^63 for the ranges used here.
  if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(lo) ||
      d >= static_cast<double>(hi) + 1.0)
    return false;
  out = static_cast<int64_t>(d);
  return true;
}
}  // namespace

// The links run from the innermost place outward, so they are collected and then walked in
// reverse. Levels, index 2, Name comes out as "Levels[2].Name". A null path gives an empty string.
std::string PathText(const Path* path) {
  std::vector<const Path*> chain;
  for (const Path* p = path; p; p = p->parent)
    chain.push_back(p);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Path& p = **it;
    if (p.isIndex) {
      out += '[' + std::to_string(p.index) + ']';
    } else {
      if (!out.empty()) out += '.';
      out.append(p.name);
    }
  }
  return out;
}

void Mismatch(ReadState& state, const Path& path, const char* wanted, const Value& got) {
  // When collecting for Check, each mismatch is kept and nothing is logged, so the log limit does
  // not apply.
  if (state.problems) {
    ++state.mismatches;
    state.problems->push_back(
        {PathText(&path), std::string("should be ") + wanted + ", not " + Describe(got)});
    return;
  }
  // The count goes up before the test, so mismatches past the twentieth are still counted and
  // Finish can report how many went unlogged.
  if (++state.mismatches > kMaxLoggedMismatches) return;
  Log::Warning(std::string(state.what) + ": \"" + PathText(&path) + "\" should be " + wanted + ", not " +
               Describe(got) + "; the field keeps its value");
}

namespace {
// Levenshtein distance ignoring ASCII case, with one row of the table kept. Before row[j] is
// overwritten it holds the cell above, row[j - 1] is already the new cell to the left, and
// diagonal carries the old value of row[j - 1]. "Staus" to "Status" is 1, and "adstatus" to
// "AdStatus" is 0.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      // The cast to unsigned char is needed because tolower is undefined for negative values,
      // which a plain char may hold for non-ASCII bytes.
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                  std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}
}  // namespace

std::string NearestName(std::string_view name, const std::vector<std::string_view>& names) {
  // A slip is a few letters in a long name, one or two in a short one; case never counts.
  size_t allowed = std::max<size_t>(2, name.size() / 5);
  std::string_view best;
  // Starting one above the limit means only distances up to allowed can win: 2 for an 8-letter
  // name, 4 for a 20-letter one. On a tie the earlier name stays. With no match the result is
  // empty.
  size_t bestDistance = allowed + 1;
  for (std::string_view n : names) {
    size_t d = EditDistance(name, n);
    if (d < bestDistance) {
      bestDistance = d;
      best = n;
    }
  }
  return std::string(best);
}

void UnknownMember(std::vector<CheckProblem>& out, const Path& path,
                   const std::vector<std::string_view>& names) {
  std::string message = "unknown member, ignored";
  // Only the last part of the path is compared, because names holds the fields of the one record
  // at that level.
  std::string nearest = NearestName(path.name, names);
  if (!nearest.empty()) message += " (did you mean \"" + nearest + "\"?)";
  out.push_back({PathText(&path), std::move(message)});
}

OverwriteResult Finish(ReadState& state) {
  // With 25 mismatches, 20 were logged one by one and this line reports the other 5.
  if (state.mismatches > kMaxLoggedMismatches)
    Log::Warning(std::string(state.what) + ": " + std::to_string(state.mismatches - kMaxLoggedMismatches) +
                 " more members of the wrong type were skipped");
  OverwriteResult r;
  r.ok = true;
  r.mismatches = state.mismatches;
  return r;
}

// Called before any field is visited, so the record is still as it was. The result keeps its
// default ok of false.
OverwriteResult NotAnObject(std::string_view what, const Value& value) {
  OverwriteResult r;
  r.error = "the JSON document is " + Describe(value) + ", not an object";
  Log::Error(std::string(what) + ": " + r.error + "; nothing was changed");
  return r;
}

OverwriteResult Unparsable(std::string_view what, const std::string& error) {
  OverwriteResult r;
  r.error = "the JSON text does not parse: " + error;
  Log::Error(std::string(what) + ": " + r.error + "; nothing was changed");
  return r;
}

// Like the overloads below, it writes out only after the checks pass, so a refused value leaves
// the field as it was. The false return lets the vector overload give up the whole array.
bool ReadField(const Value& v, bool& out, const Path& path, ReadState& state) {
  if (!v.isBool()) {
    Mismatch(state, path, "true or false", v);
    return false;
  }
  out = v.asBool();
  return true;
}

bool ReadField(const Value& v, int& out, const Path& path, ReadState& state) {
  int64_t i;
  if (!IntegralIn(v, INT32_MIN, INT32_MAX, i)) {
    Mismatch(state, path, "a whole number in the int range", v);
    return false;
  }
  out = static_cast<int>(i);
  return true;
}

bool ReadField(const Value& v, int64_t& out, const Path& path, ReadState& state) {
  int64_t i;
  if (!IntegralIn(v, INT64_MIN, INT64_MAX, i)) {
    Mismatch(state, path, "a whole number in the int64 range", v);
    return false;
  }
  out = i;
  return true;
}

bool ReadField(const Value& v, float& out, const Path& path, ReadState& state) {
  double d = v.asDouble();
  // For a non-number asDouble gave 0, so isNumber has to be tested too. The limit itself is
  // refused because it lies halfway between FLT_MAX and 2^128 and would round to infinity.
  if (!v.isNumber() || !std::isfinite(d) || std::fabs(d) >= kFloatLimit) {
    Mismatch(state, path, "a number in the float range", v);
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// Ints are accepted and converted, so one beyond 2^53 may be rounded to the nearest double.
bool ReadField(const Value& v, double& out, const Path& path, ReadState& state) {
  double d = v.asDouble();
  if (!v.isNumber() || !std::isfinite(d)) {
    Mismatch(state, path, "a finite number", v);
    return false;
  }
  out = d;
  return true;
}

bool ReadField(const Value& v, std::string& out, const Path& path, ReadState& state) {
  if (!v.isString()) {
    Mismatch(state, path, "a string", v);
    return false;
  }
  out = v.asString();
  return true;
}

}  // namespace detail

}  // namespace engine::json
