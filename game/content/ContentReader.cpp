/*
 * Converts single JSON values into typed fields, and formats the problems found on the way. Each
 * Read overload checks the value completely before it assigns, so a rejected value leaves the
 * field as it was and adds one problem at its path. The templates in the header pick the overload
 * by field type and carry on after a failure, which lets one pass report several problems.
 */
#include "game/content/ContentReader.h"

#include "engine/settings.h"

namespace game::content {

using engine::json::Value;

std::string Problems::Text() const {
  std::string out;
  for (const Problem& p : items_) {
    out += p.file;
    out += ": ";
    // With a path a line reads "a.json: trucks[3].name: expected a string, found a number"; a
    // problem of the whole file goes straight from the file name to the message.
    if (!p.path.empty()) {
      out += p.path;
      out += ": ";
    }
    out += p.message;
    out += '\n';
  }
  return out;
}

std::string Reader::TypeName(const Value& v) {
  switch (v.type()) {
    case Value::Type::kNull:
      return "null";
    case Value::Type::kBool:
      return "a boolean";
    case Value::Type::kInt:
    case Value::Type::kFloat:
      return "a number";
    case Value::Type::kString:
      return "a string";
    case Value::Type::kArray:
      return "an array";
    case Value::Type::kObject:
      return "an object";
  }
  return "a value";
}

bool Reader::Read(const Value& v, bool& out, const std::string& path) {
  if (!v.isBool()) {
    Fail(path, "expected true or false, found " + TypeName(v));
    return false;
  }
  out = v.asBool();
  return true;
}

bool Reader::Read(const Value& v, int& out, const std::string& path) {
  double d = v.asDouble();
  // Accepts 3 and 3.0 but not 3.5. NaN fails the comparison with its own floor, and infinity fails
  // the range test. The range must be checked before the cast, because converting a double outside
  // int's range is undefined.
  if (!v.isNumber() || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max()) {
    Fail(path, "expected a whole number, found " + (v.isNumber() ? engine::json::Write(v) : TypeName(v)));
    return false;
  }
  out = static_cast<int>(d);
  return true;
}

bool Reader::Read(const Value& v, float& out, const std::string& path) {
  // The limit of 1e30 lies well inside float's range (about 3.4e38), so the narrowing below cannot
  // overflow.
  if (!v.isNumber() || !std::isfinite(v.asDouble()) || std::fabs(v.asDouble()) > 1e30) {
    Fail(path, "expected a number, found " + TypeName(v));
    return false;
  }
  out = static_cast<float>(v.asDouble());
  return true;
}

bool Reader::Read(const Value& v, std::string& out, const std::string& path) {
  if (!v.isString()) {
    Fail(path, "expected a string, found " + TypeName(v));
    return false;
  }
  out = v.asString();
  return true;
}

bool Reader::Read(const Value& v, engine::Vector3& out, const std::string& path) {
  const auto& a = v.asArray();
  bool numbers = v.isArray() && a.size() == 3;
  for (const Value& e : a)
    numbers = numbers && e.isNumber() && std::isfinite(e.asDouble());
  if (!numbers) {
    Fail(path, "expected a point [x, y, z] in metres, found " + engine::json::Write(v));
    return false;
  }
  out = {static_cast<float>(a[0].asDouble()), static_cast<float>(a[1].asDouble()),
         static_cast<float>(a[2].asDouble())};
  return true;
}

bool Reader::Read(const Value& v, engine::Color& out, const std::string& path) {
  const auto& a = v.asArray();
  bool ok = v.isArray() && (a.size() == 3 || a.size() == 4);
  // NaN needs no test of its own here, since it fails both comparisons. Parts on a 0 to 255 scale
  // are refused rather than scaled down.
  for (const Value& e : a)
    ok = ok && e.isNumber() && e.asDouble() >= 0 && e.asDouble() <= 1;
  if (!ok) {
    Fail(path, "expected a colour [r, g, b] or [r, g, b, a] with parts from 0 to 1, found " +
                   engine::json::Write(v));
    return false;
  }
  // Three parts give an opaque colour: [1, 0.5, 0] is read with alpha 1.
  out = {static_cast<float>(a[0].asDouble()), static_cast<float>(a[1].asDouble()),
         static_cast<float>(a[2].asDouble()), a.size() == 4 ? static_cast<float>(a[3].asDouble()) : 1.0f};
  return true;
}

bool ReadText(const std::string& dir, const std::string& relative, std::string& text, Problems& problems) {
  if (engine::ReadFile(dir + "/" + relative, text)) return true;
  // The empty path marks a problem of the whole file.
  problems.Add(relative, "", "cannot be read from " + dir);
  return false;
}

}  // namespace game::content
