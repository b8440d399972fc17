// The engine's JSON facility: a small value type, a writer and a parser. This is the only
// place that includes the JSON library, so the rest of the code stays light to compile.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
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
  Value(unsigned long i) : v_(static_cast<int64_t>(i)) {}
  Value(unsigned long long i) : v_(static_cast<int64_t>(i)) {}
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
  int64_t asInt(int64_t fallback = 0) const;      // floats are truncated toward zero
  double asDouble(double fallback = 0) const;     // ints are converted
  const std::string& asString() const;            // empty for non-strings
  std::string asString(std::string_view fallback) const;
  const Array& asArray() const;                   // empty for non-arrays
  const Object& asObject() const;                 // empty for non-objects
  Array& mutableArray();                          // turns the value into an array if it is not one
  Object& mutableObject();                        // turns the value into an object if it is not one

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

}  // namespace engine::json
