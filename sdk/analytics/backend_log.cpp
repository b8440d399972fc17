#include "sdk/analytics/backend_log.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/trace.h"
#include "engine/wallclock.h"

namespace sdk {

namespace {
struct BackendFiles : engine::EngineSystem {
  std::map<std::string, std::FILE*, std::less<>> files;
  ~BackendFiles() override {
    for (auto& [k, f] : files)
      if (f) std::fclose(f);
  }
  std::FILE* For(std::string_view backend) {
    auto it = files.find(backend);
    if (it != files.end()) return it->second;
    std::string name;
    for (char c : backend) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::FILE* f = nullptr;
    const std::string& dir = engine::Engine::Current()->config().dataDir;
    if (!dir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(dir + "/analytics", ec);
      f = std::fopen((dir + "/analytics/" + name + ".jsonl").c_str(), "a");
    }
    files.emplace(std::string(backend), f);
    return f;
  }
  void OnRender() override {
    for (auto& [k, f] : files)
      if (f) std::fflush(f);
  }
};
}  // namespace

void RecordAnalytics(std::string_view backend, std::string_view type, std::string_view name,
                     engine::json::Value params) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  if (std::FILE* f = e->System<BackendFiles>().For(backend)) {
    engine::json::Value line = engine::json::Object{{"time", engine::WallClock::Now().ToIso()},
                                                    {"backend", backend},
                                                    {"type", type},
                                                    {"name", name},
                                                    {"params", params}};
    std::string text = engine::json::Write(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), f);
  }
  e->trace().Record("analytics", {{"backend", backend}, {"type", type}, {"name", name}, {"params", std::move(params)}});
}

}  // namespace sdk
