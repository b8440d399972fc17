// The engine's JSON facility: a small value type, a writer, a parser, and records that read
// themselves from JSON objects and write themselves back (Overwrite, ToValue). json.cpp is the
// only place that includes the JSON library, so the rest of the code stays light to compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine::json {

class Value;
using Array = std::vector<Value>;
// Members keep their order, so written documents read in the order they were built.
using Object = std::vector<std::pair<std::string, Value>>;

class Value {
 public:
  enum class Type { kNull, kBool, kInt, kFloat, kString, kArray, kObject };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(long i) : v_(static_cast<int64_t>(i)) {}
  Value(long long i) : v_(static_cast<int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
  // Unsigned values beyond the int64 range become doubles, as the parser makes them.
  Value(unsigned long i) : Value(static_cast<unsigned long long>(i)) {}
  Value(unsigned long long i) {
    if (i > static_cast<unsigned long long>(INT64_MAX))
      v_ = Float{static_cast<double>(i), false};
    else
      v_ = static_cast<int64_t>(i);
  }
  // Floats are written in their own shortest form (0.1f as 0.1, not 0.100000001).
  Value(float f) : v_(Float{f, true}) {}
  Value(double d) : v_(Float{d, false}) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNull() const { return type() == Type::kNull; }
  bool isBool() const { return type() == Type::kBool; }
  bool isInt() const { return type() == Type::kInt; }
  bool isFloat() const { return type() == Type::kFloat; }
  bool isNumber() const { return isInt() || isFloat(); }
  bool isString() const { return type() == Type::kString; }
  bool isArray() const { return type() == Type::kArray; }
  bool isObject() const { return type() == Type::kObject; }

  // Typed reads; a value of another type gives the fallback.
  bool asBool(bool fallback = false) const;
  int64_t asInt(int64_t fallback = 0) const;   // floats are truncated toward zero
  double asDouble(double fallback = 0) const;  // ints are converted
  const std::string& asString() const;         // empty for non-strings
  std::string asString(std::string_view fallback) const;
  const Array& asArray() const;    // empty for non-arrays
  const Object& asObject() const;  // empty for non-objects
  Array& mutableArray();           // turns the value into an array if it is not one
  Object& mutableObject();         // turns the value into an object if it is not one

  // Object member access: Find gives null when missing; operator[] a shared null value.
  const Value* Find(std::string_view key) const;
  const Value& operator[](std::string_view key) const;
  // Sets or replaces a member (turning the value into an object if needed).
  Value& Set(std::string_view key, Value v);
  void Push(Value v) { mutableArray().push_back(std::move(v)); }
  size_t size() const;

  bool operator==(const Value& o) const;

 private:
  struct Float {
    double d;
    bool single;
    bool operator==(const Float& o) const { return d == o.d; }
  };
  std::variant<std::nullptr_t, bool, int64_t, Float, std::string, Array, Object> v_;
  friend std::string Write(const Value&, bool);
  friend void WriteTo(std::string&, const Value&, bool, int);
};

// Compact JSON (one line) unless pretty; invalid UTF-8 in strings becomes U+FFFD.
std::string Write(const Value& v, bool pretty = false);
// Appends one JSON string literal for `s`.
void WriteString(std::string& out, std::string_view s);

struct ParseResult {
  bool ok = false;
  Value value;
  std::string error;  // what the parser said, when !ok
};
// Never throws: text that does not parse is a result with ok false.
ParseResult Parse(std::string_view text);

// Shortest decimal text that reads back as the same float / double.
std::string ShortestFloat(float f);
std::string ShortestDouble(double d);

// ---- Records --------------------------------------------------------------------------
//
// A record lists its fields to a visitor, in declaration order, with their JSON names:
//
//   struct MainControlSwitch {
//     bool All_Banner_Status = true;
//     int ShowAfterLevel = 0;
//     std::vector<std::string> Hosts;
//     template <class V> void Visit(V& v) {
//       v("All_Banner_Status", All_Banner_Status);
//       v("ShowAfterLevel", ShowAfterLevel);
//       v("Hosts", Hosts);
//     }
//   };
//
// Field types: bool, int, int64_t, float, double, std::string, records, and std::vector of
// any of these (vectors of vectors too). Visit must only hand fields to the visitor. Records
// live at namespace or class scope (a class local to a function cannot have member templates).
// Everything below runs on any thread and never throws; warnings go through Log.
//
// Overwrite(record, value) sets each field that has a member of the same name, at every
// depth; fields without a member keep their value; unknown members are ignored. A member of
// the wrong type leaves its field unchanged and is logged as a warning naming its path
// ("Main_Control_Switch.All_Banner_Status", "Levels[2].Name"). What a field accepts:
//   bool         true or false only
//   int, int64_t a JSON number with an integral value inside the field's range (3, -7, 3.0,
//                1e2); 3.5 or 1e10 (for int) are of the wrong type
//   float        any JSON number inside float's range, rounded to the nearest float
//   double       any finite JSON number
//   std::string  a JSON string only (numbers are not turned into text)
//   record       a JSON object, read member by member
//   std::vector  a JSON array; it replaces the whole vector, each element read into a
//                default-made element (records start from their defaults); if any element
//                is of the wrong type the vector keeps its value
// null is of the wrong type for every field.

namespace detail {
struct FieldProbe {
  template <class F>
  void operator()(std::string_view, F&) {}
};
}  // namespace detail

template <class R>
concept Record = std::is_class_v<R> && requires(R& r, detail::FieldProbe& probe) {
  r.Visit(probe);
};

// One thing a strict reader would say about a document (see Check below).
struct CheckProblem {
  std::string path;  // "Banner.GamePlay_Banner.AdStatus", "Levels[2]"
  std::string
      message;  // "unknown member, ignored (did you mean \"AdStatus\"?)", "should be a bool, not a string"
};

struct OverwriteResult {
  bool ok = false;     // the text parsed and held a JSON object (fields may still have been skipped)
  std::string error;   // why not, when !ok (also logged)
  int mismatches = 0;  // members of the wrong type that were skipped (each logged)
  explicit operator bool() const { return ok; }
};

namespace detail {

// The place of a value in the document, built on the stack as the reader descends.
struct Path {
  const Path* parent = nullptr;
  std::string_view name;
  size_t index = 0;
  bool isIndex = false;
};
std::string PathText(const Path* path);

struct ReadState {
  std::string_view what;  // names the record in log lines
  int mismatches = 0;
  // When set, mismatches are collected here instead of logged (Check).
  std::vector<CheckProblem>* problems = nullptr;
};
// Counts and logs one member of the wrong type (a long run of them is logged in short).
void Mismatch(ReadState& state, const Path& path, const char* wanted, const Value& got);
// Ends an overwrite: logs how many mismatches went unlogged, fills the result.
OverwriteResult Finish(ReadState& state);
OverwriteResult NotAnObject(std::string_view what, const Value& value);
OverwriteResult Unparsable(std::string_view what, const std::string& error);

bool ReadField(const Value& v, bool& out, const Path& path, ReadState& state);
bool ReadField(const Value& v, int& out, const Path& path, ReadState& state);
bool ReadField(const Value& v, int64_t& out, const Path& path, ReadState& state);
bool ReadField(const Value& v, float& out, const Path& path, ReadState& state);
bool ReadField(const Value& v, double& out, const Path& path, ReadState& state);
bool ReadField(const Value& v, std::string& out, const Path& path, ReadState& state);
template <Record R>
bool ReadField(const Value& v, R& out, const Path& path, ReadState& state);
template <class T>
bool ReadField(const Value& v, std::vector<T>& out, const Path& path, ReadState& state);

inline Value FieldValue(bool b) {
  return Value(b);
}
inline Value FieldValue(int i) {
  return Value(i);
}
inline Value FieldValue(int64_t i) {
  return Value(static_cast<long long>(i));
}
inline Value FieldValue(float f) {
  return Value(f);
}
inline Value FieldValue(double d) {
  return Value(d);
}
inline Value FieldValue(const std::string& s) {
  return Value(s);
}
template <Record R>
Value FieldValue(const R& record);
template <class T>
Value FieldValue(const std::vector<T>& items);

class OverwriteVisitor {
 public:
  OverwriteVisitor(const Value& object, const Path* path, ReadState& state)
      : object_(object), path_(path), state_(state) {}
  template <class F>
  void operator()(std::string_view name, F& field) {
    const Value* member = object_.Find(name);
    if (!member) return;
    Path here{path_, name};
    ReadField(*member, field, here, state_);
  }

 private:
  const Value& object_;
  const Path* path_;
  ReadState& state_;
};

class WriteVisitor {
 public:
  explicit WriteVisitor(Object& out) : out_(out) {}
  template <class F>
  void operator()(std::string_view name, F& field) {
    out_.emplace_back(std::string(name), FieldValue(static_cast<const F&>(field)));
  }

 private:
  Object& out_;
};

template <Record R>
bool ReadField(const Value& v, R& out, const Path& path, ReadState& state) {
  if (!v.isObject()) {
    Mismatch(state, path, "an object", v);
    return false;
  }
  OverwriteVisitor visitor(v, &path, state);
  out.Visit(visitor);
  return true;
}

template <class T>
bool ReadField(const Value& v, std::vector<T>& out, const Path& path, ReadState& state) {
  if (!v.isArray()) {
    Mismatch(state, path, "an array", v);
    return false;
  }
  const Array& elements = v.asArray();
  std::vector<T> items;
  items.reserve(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    T item{};
    Path here{&path, {}, i, true};
    if (!ReadField(elements[i], item, here, state)) return false;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return true;
}

template <Record R>
Value FieldValue(const R& record) {
  Object members;
  WriteVisitor visitor(members);
  // Visit only hands fields to the visitor, and this one only reads them.
  const_cast<R&>(record).Visit(visitor);
  return Value(std::move(members));
}

template <class T>
Value FieldValue(const std::vector<T>& items) {
  Array out;
  out.reserve(items.size());
  for (const T& item : items)
    out.push_back(FieldValue(item));
  return Value(std::move(out));
}

}  // namespace detail

// Overwrites `record` from a JSON object (see the rules above); `what` names the record in
// log lines. A value that is not an object changes nothing and is an error (logged).
template <Record R>
OverwriteResult Overwrite(R& record, const Value& value, std::string_view what = "record") {
  if (!value.isObject()) return detail::NotAnObject(what, value);
  detail::ReadState state{what};
  detail::OverwriteVisitor visitor(value, nullptr, state);
  record.Visit(visitor);
  return detail::Finish(state);
}

// Parses `text` and overwrites `record` from it. Text that does not parse changes nothing and
// is an error (returned and logged); it never throws.
template <Record R>
OverwriteResult OverwriteFromText(R& record, std::string_view text, std::string_view what = "record") {
  ParseResult parsed = Parse(text);
  if (!parsed.ok) return detail::Unparsable(what, parsed.error);
  return Overwrite(record, parsed.value, what);
}

// The record as a JSON object, members in the order Visit lists them. Overwriting a record
// of the same type from it restores every field (non-finite floats, which JSON cannot hold,
// are written as null).
template <Record R>
Value ToValue(const R& record) {
  return detail::FieldValue(record);
}
template <Record R>
std::string ToText(const R& record, bool pretty = false) {
  return Write(ToValue(record), pretty);
}

// ---- Checking a document against a record ---------------------------------------------
//
// What a strict reader would say about a document before a record is overwritten from it:
// members the record has no field for (with the field name it most likely meant), and
// members of the wrong type (by the same rules as Overwrite). Nothing is logged or changed.
// Each problem is a CheckProblem (declared with the records above).
namespace detail {
// The closest of `names` to `name` when it is near enough to be a slip (a changed case, a
// letter or two off), else empty.
std::string NearestName(std::string_view name, const std::vector<std::string_view>& names);
void UnknownMember(std::vector<CheckProblem>& out, const Path& path,
                   const std::vector<std::string_view>& names);

template <class F>
void CheckUnknown(const Value&, F&, const Path&, std::vector<CheckProblem>&) {}
template <Record R>
void CheckUnknown(const Value& v, R& record, const Path& path, std::vector<CheckProblem>& out);
template <class T>
void CheckUnknown(const Value& v, std::vector<T>&, const Path& path, std::vector<CheckProblem>& out) {
  if (!v.isArray()) return;
  const Array& elements = v.asArray();
  for (size_t i = 0; i < elements.size(); ++i) {
    T item{};
    Path here{&path, {}, i, true};
    CheckUnknown(elements[i], item, here, out);
  }
}

class UnknownVisitor {
 public:
  UnknownVisitor(const Value& object, const Path* path, std::vector<std::string_view>& names,
                 std::vector<CheckProblem>& out)
      : object_(object), path_(path), names_(names), out_(out) {}
  template <class F>
  void operator()(std::string_view name, F& field) {
    names_.push_back(name);
    const Value* member = object_.Find(name);
    if (!member) return;
    Path here{path_, name};
    CheckUnknown(*member, field, here, out_);
  }

 private:
  const Value& object_;
  const Path* path_;
  std::vector<std::string_view>& names_;
  std::vector<CheckProblem>& out_;
};

// Walks the members of one object: the record's fields first (descending into them), then
// every member the record did not name.
template <Record R>
void CheckMembers(const Value& object, R& record, const Path* path, std::vector<CheckProblem>& out) {
  std::vector<std::string_view> names;
  UnknownVisitor visitor(object, path, names, out);
  record.Visit(visitor);
  for (const auto& [key, value] : object.asObject()) {
    bool known = false;
    for (std::string_view n : names)
      known = known || n == key;
    if (known) continue;
    Path here{path, key};
    UnknownMember(out, here, names);
  }
}

template <Record R>
void CheckUnknown(const Value& v, R& record, const Path& path, std::vector<CheckProblem>& out) {
  if (v.isObject()) CheckMembers(v, record, &path, out);
}
}  // namespace detail

// Checks `value` against record type R; an empty list means Overwrite would take every
// member. A value that is not an object is one problem at the path "".
template <Record R>
std::vector<CheckProblem> Check(const Value& value) {
  std::vector<CheckProblem> out;
  if (!value.isObject()) {
    out.push_back({"", "the document should be an object"});
    return out;
  }
  R scratch{};
  detail::ReadState state{"check"};
  state.problems = &out;
  detail::OverwriteVisitor reader(value, nullptr, state);
  scratch.Visit(reader);
  R fresh{};
  detail::CheckMembers(value, fresh, nullptr, out);
  return out;
}

}  // namespace engine::json
