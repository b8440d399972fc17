// Strict reading of the game's content files into typed records. Unlike the remote ad
// record, which must survive whatever a server sends, content is ours: every member that is
// not a field, every value of the wrong type and every broken rule is a problem reported
// with its file and its path in the document ("trucks[3].look.axles"), so `fuelrun content
// check` can list them all and the game never runs on a half-read level.
//
// Records list their fields like the JSON facility's records do:
//
//   struct Point {
//     std::string name;
//     engine::Vector3 position;
//     template <class V> void Visit(V& v) { v("name", name); v("position", position); }
//   };
//
// Field types: bool, int, float, std::string, engine::Vector3 (an array of 3 numbers),
// engine::Color (an array of 3 or 4 numbers 0..1), records, and std::vector of these. A
// member that is missing keeps the field's default; the validation rules that follow the
// read say which members a record needs. Everything here is plain single-threaded code.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json.h"
#include "engine/math.h"
#include "engine/ui/color.h"

namespace game::content {

struct Problem {
  std::string file;  // as given to the reader, usually relative to the content folder
  std::string path;  // where in the document, "" for the whole file
  std::string message;
};

// Every problem found while reading and validating a set of files.
class Problems {
 public:
  void Add(std::string file, std::string path, std::string message) {
    items_.push_back({std::move(file), std::move(path), std::move(message)});
  }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  const std::vector<Problem>& items() const { return items_; }
  // One line per problem: "file: path: message" (the path left out when empty).
  std::string Text() const;

 private:
  std::vector<Problem> items_;
};

// Reads one document; `file` names it in the problems.
class Reader {
 public:
  Reader(std::string file, Problems& problems) : file_(std::move(file)), problems_(problems) {}

  template <class R>
  void ReadRecord(const engine::json::Value& value, R& out, const std::string& path = "");

  // Reports a problem at `path` of this document.
  void Fail(const std::string& path, const std::string& message) { problems_.Add(file_, path, message); }
  const std::string& file() const { return file_; }

  bool Read(const engine::json::Value& v, bool& out, const std::string& path);
  bool Read(const engine::json::Value& v, int& out, const std::string& path);
  bool Read(const engine::json::Value& v, float& out, const std::string& path);
  bool Read(const engine::json::Value& v, std::string& out, const std::string& path);
  bool Read(const engine::json::Value& v, engine::Vector3& out, const std::string& path);
  bool Read(const engine::json::Value& v, engine::Color& out, const std::string& path);
  template <class T>
  bool Read(const engine::json::Value& v, std::vector<T>& out, const std::string& path);
  template <engine::json::Record R>
  bool Read(const engine::json::Value& v, R& out, const std::string& path) {
    if (!v.isObject()) {
      Fail(path, "expected an object, found " + TypeName(v));
      return false;
    }
    ReadRecord(v, out, path);
    return true;
  }

  static std::string TypeName(const engine::json::Value& v);
  static std::string Join(const std::string& path, std::string_view member) {
    return path.empty() ? std::string(member) : path + "." + std::string(member);
  }

 private:
  std::string file_;
  Problems& problems_;
};

namespace detail {
struct NameCollector {
  std::vector<std::string_view> names;
  template <class F>
  void operator()(std::string_view name, F&) {
    names.push_back(name);
  }
};

struct FieldReader {
  Reader& reader;
  const engine::json::Value& object;
  const std::string& path;
  template <class F>
  void operator()(std::string_view name, F& field) {
    if (const engine::json::Value* member = object.Find(name))
      reader.Read(*member, field, Reader::Join(path, name));
  }
};
}  // namespace detail

template <class R>
void Reader::ReadRecord(const engine::json::Value& value, R& out, const std::string& path) {
  if (!value.isObject()) {
    Fail(path, "expected an object, found " + TypeName(value));
    return;
  }
  detail::NameCollector names;
  out.Visit(names);
  for (const auto& [key, member] : value.asObject()) {
    bool known = false;
    for (std::string_view n : names.names)
      known = known || n == key;
    if (!known) Fail(Join(path, key), "unknown member");
  }
  detail::FieldReader fields{*this, value, path};
  out.Visit(fields);
}

template <class T>
bool Reader::Read(const engine::json::Value& v, std::vector<T>& out, const std::string& path) {
  if (!v.isArray()) {
    Fail(path, "expected an array, found " + TypeName(v));
    return false;
  }
  std::vector<T> items;
  items.reserve(v.asArray().size());
  bool ok = true;
  for (size_t i = 0; i < v.asArray().size(); ++i) {
    T item{};
    ok = Read(v.asArray()[i], item, path + "[" + std::to_string(i) + "]") && ok;
    items.push_back(std::move(item));
  }
  // Keep the elements that read, so the rules after the read still see every index.
  out = std::move(items);
  return ok;
}

// Parses `text` and reads it into `out`; a file that does not parse is one problem. True
// when the text was a JSON object, even with members that did not read (each a problem):
// the rules that follow still check what did.
template <class R>
bool ReadDocument(std::string_view text, R& out, const std::string& file, Problems& problems) {
  engine::json::ParseResult parsed = engine::json::Parse(text);
  if (!parsed.ok) {
    problems.Add(file, "", "not valid JSON: " + parsed.error);
    return false;
  }
  if (!parsed.value.isObject()) {
    problems.Add(file, "", "expected an object, found " + Reader::TypeName(parsed.value));
    return false;
  }
  Reader reader(file, problems);
  reader.ReadRecord(parsed.value, out);
  return true;
}

// Reads a file of the content folder (`relative` to `dir`) into `out`; a file that cannot be
// read is one problem. True as ReadDocument.
template <class R>
bool ReadContentFile(const std::string& dir, const std::string& relative, R& out, Problems& problems);

bool ReadText(const std::string& dir, const std::string& relative, std::string& text, Problems& problems);

template <class R>
bool ReadContentFile(const std::string& dir, const std::string& relative, R& out, Problems& problems) {
  std::string text;
  if (!ReadText(dir, relative, text, problems)) return false;
  return ReadDocument(text, out, relative, problems);
}

}  // namespace game::content
