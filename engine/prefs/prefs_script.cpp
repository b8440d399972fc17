// `expect pref KEY VALUE`: the stored value of KEY, compared by the type it is stored as.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/prefs/prefs.h"
#include "engine/script.h"

namespace engine {

namespace {

std::string Quoted(std::string_view s) {
  std::string out;
  json::WriteString(out, s);
  return out;
}

std::string Shown(const PrefValue& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) {
    // The shortest text that reads back as the same float, in the plainer of the two notations.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *f);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
  }
  return Quoted(std::get<std::string>(v));
}

const ScriptExpectRegistration kExpectPref("pref", [](ScriptContext&, const std::vector<std::string>& a) {
  if (a.size() != 2) return std::string("usage: expect pref KEY VALUE");
  const std::string& key = a[0];
  const std::string& want = a[1];
  const PrefValue* v = CurrentPrefStore().Find(key);
  if (!v) return "there is no pref " + Quoted(key);
  std::string is = "pref " + Quoted(key) + " is the " + PrefTypeName(TypeOf(*v)) + " " + Shown(*v);
  if (const int* i = std::get_if<int>(v)) {
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(want.c_str(), &end, 10);
    if (want.empty() || *end != '\0' || errno == ERANGE) return is + "; " + Quoted(want) + " is not an int";
    return n == *i ? std::string() : is + ", not " + want;
  }
  if (const float* f = std::get_if<float>(v)) {
    char* end = nullptr;
    double d = std::strtod(want.c_str(), &end);
    if (want.empty() || *end != '\0') return is + "; " + Quoted(want) + " is not a number";
    double have = *f;
    // Relative, since the game's floats run from fill fractions to decibels.
    bool same = have == d || std::fabs(have - d) <= 1e-4 * std::fmax(std::fabs(have), std::fabs(d));
    return same ? std::string() : is + ", not " + want;
  }
  return std::get<std::string>(*v) == want ? std::string() : is + ", not " + Quoted(want);
});

}  // namespace

}  // namespace engine
