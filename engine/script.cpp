/*
 * Keeps the process-wide tables that map script words to the functions serving them, and turns raw
 * script text into the lines, words and numbers those functions take. Registration fills the
 * tables, and a lookup of an unknown name gives null. On the text side a line is read, checked for
 * length and split into words; a command then parses its own numeric words.
 */
#include "engine/script.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <map>

#include "engine/file_read.h"

namespace engine {

namespace {
// Built on the first call, so a static initialiser in another source file can register a command
// whatever order the files are initialised in. std::less<> lets Find look up a string_view without
// making a string.
std::map<std::string, ScriptCommand, std::less<>>& Commands() {
  static std::map<std::string, ScriptCommand, std::less<>> m;
  return m;
}
std::map<std::string, ScriptCommand, std::less<>>& Expects() {
  static std::map<std::string, ScriptCommand, std::less<>> m;
  return m;
}
}  // namespace

void ScriptCommands::Register(std::string name, ScriptCommand command) {
  Commands()[std::move(name)] = std::move(command);
}
// The pointer leads into a map node: adding other commands leaves it valid, and registering the
// same name again replaces the function behind it.
const ScriptCommand* ScriptCommands::Find(std::string_view name) {
  auto it = Commands().find(name);
  return it == Commands().end() ? nullptr : &it->second;
}
void ScriptCommands::RegisterExpect(std::string kind, ScriptCommand command) {
  Expects()[std::move(kind)] = std::move(command);
}
const ScriptCommand* ScriptCommands::FindExpect(std::string_view kind) {
  auto it = Expects().find(kind);
  return it == Expects().end() ? nullptr : &it->second;
}
std::vector<std::string> ScriptCommands::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Commands())
    out.push_back(k);
  return out;
}

namespace {
std::function<void(ScriptContext&)>& AutoplayDriver() {
  static std::function<void(ScriptContext&)> driver;
  return driver;
}
}  // namespace
void ScriptCommands::SetAutoplay(std::function<void(ScriptContext&)> driver) {
  AutoplayDriver() = std::move(driver);
}
const std::function<void(ScriptContext&)>& ScriptCommands::Autoplay() {
  return AutoplayDriver();
}

// A quote sets `have` even with nothing inside, so "" yields an empty word, and quoted text joins
// what touches it: a"b c"d is the one word `ab cd`. An unclosed quote runs to the end of the line.
std::vector<std::string> SplitScriptLine(std::string_view line) {
  std::vector<std::string> words;
  std::string cur;
  bool inQuotes = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuotes) {
      // Only an escaped quote or backslash drops its backslash; in "C:\dir" the backslash stays.
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '"') {
        inQuotes = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      inQuotes = true;
      have = true;
    } else if (c == '#') {
      break;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (have) words.push_back(std::move(cur));
      // A moved-from string holds an unspecified value, so it is emptied before the next word.
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) words.push_back(std::move(cur));
  return words;
}

bool ParseScriptNumber(std::string_view word, double min, double max, double& out) {
  // strtod wants a terminated string, and a word longer than any number is not one.
  if (word.empty() || word.size() > 64) return false;
  std::string text(word);
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  // `end` short of the terminator refuses "5x"; "1e999" overflows to infinity and fails isfinite.
  if (!end || *end != '\0' || !std::isfinite(d) || d < min || d > max) return false;
  out = d;
  return true;
}

std::string CheckScriptLine(std::string_view line) {
  if (line.size() <= kMaxScriptLineBytes) return {};
  return "a line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes";
}

bool ScriptLineReader::Next(std::string& line) {
  line.clear();
  std::streambuf* buf = in_.rdbuf();
  if (!buf) return false;
  bool any = false;
  for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
    // One byte over the limit is enough to refuse the line; the run stops there.
    if (line.size() > kMaxScriptLineBytes) break;
  }
  // `any` tells an empty line from the end of input: "a\n\n" gives "a", then "", then false.
  if (!any) {
    in_.setstate(std::ios::eofbit);
    return false;
  }
  if (first_) {
    first_ = false;
    std::string_view view(line);
    if (StripByteOrderMark(view)) line.erase(0, line.size() - view.size());
  }
  return true;
}

}  // namespace engine
