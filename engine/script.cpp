#include "engine/script.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, ScriptCommand, std::less<>>& Commands() {
  static std::map<std::string, ScriptCommand, std::less<>> m;
  return m;
}
std::map<std::string, ScriptCommand, std::less<>>& Expects() {
  static std::map<std::string, ScriptCommand, std::less<>> m;
  return m;
}
}  // namespace

void ScriptCommands::Register(std::string name, ScriptCommand command) { Commands()[std::move(name)] = std::move(command); }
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
  for (auto& [k, v] : Commands()) out.push_back(k);
  return out;
}

namespace {
std::function<void(ScriptContext&)>& AutoplayDriver() {
  static std::function<void(ScriptContext&)> driver;
  return driver;
}
}  // namespace
void ScriptCommands::SetAutoplay(std::function<void(ScriptContext&)> driver) { AutoplayDriver() = std::move(driver); }
const std::function<void(ScriptContext&)>& ScriptCommands::Autoplay() { return AutoplayDriver(); }

std::vector<std::string> SplitScriptLine(std::string_view line) {
  std::vector<std::string> words;
  std::string cur;
  bool inQuotes = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuotes) {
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

}  // namespace engine
