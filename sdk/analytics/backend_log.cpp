#include "sdk/analytics/backend_log.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/http/http.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "engine/wallclock.h"

namespace sdk {

namespace {
// Lines are buffered and reach the disk at most once a frame (at its end, only for files
// written in it), and at once when the game is paused or quits, since a phone may kill a
// paused game without another word.
struct BackendFiles : engine::EngineSystem {
  struct File {
    std::FILE* f = nullptr;
    size_t unflushed = 0;  // records written since the last flush
  };
  std::map<std::string, File, std::less<>> files;
  std::map<std::string, std::string, std::less<>> whyNoFile;  // by backend, when its file did not open
  size_t writeErrors = 0;

  ~BackendFiles() override {
    FlushWritten();
    for (auto& [k, file] : files)
      if (file.f && std::fclose(file.f) != 0) Failed(k, std::strerror(errno));
    if (writeErrors > 1)
      engine::Log::Critical(std::to_string(writeErrors) +
                            " analytics records could not be written in this run");
  }

  // The first loss says why on standard error (the log may be off); the rest are counted.
  void Failed(std::string_view backend, const std::string& why, size_t records = 1) {
    if (records == 0) return;
    if (writeErrors == 0)
      engine::Log::Critical("Analytics records of " + std::string(backend) + " are being lost: " + why);
    writeErrors += records;
  }

  void OnFrameEnd() override { FlushWritten(); }
  void OnSuspend() override { FlushWritten(); }

  // A failed flush loses the records it held.
  void FlushWritten() {
    for (auto& [backend, file] : files) {
      if (!file.f || file.unflushed == 0) continue;
      size_t records = std::exchange(file.unflushed, 0);
      errno = 0;
      if (std::fflush(file.f) != 0 || std::ferror(file.f)) {
        Failed(backend, std::string("writing failed: ") + (errno ? std::strerror(errno) : "unknown error"),
               records);
        std::clearerr(file.f);
      }
    }
  }

  File* For(std::string_view backend) {
    auto it = files.find(backend);
    if (it != files.end()) return &it->second;
    std::string name;
    for (char c : backend)
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::FILE* f = nullptr;
    const std::string& dir = engine::Engine::Current()->config().dataDir;
    if (!dir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(dir + "/analytics", ec);
      std::string path = dir + "/analytics/" + name + ".jsonl";
      f = std::fopen(path.c_str(), "a");
      if (!f) whyNoFile.emplace(std::string(backend), "cannot open " + path + ": " + std::strerror(errno));
    }
    return &files.emplace(std::string(backend), File{f, 0}).first->second;
  }
};

// Any URL among the values loses its credentials and query values, as in the trace.
void MaskUrls(engine::json::Value& v) {
  if (v.isString()) {
    if (v.asString().find("://") != std::string::npos) v = engine::Http::RedactedUrl(v.asString());
  } else if (v.isObject()) {
    engine::json::Value masked = engine::json::Object{};
    for (const auto& [k, item] : v.asObject()) {
      engine::json::Value copy = item;
      MaskUrls(copy);
      masked.Set(k, std::move(copy));
    }
    v = std::move(masked);
  } else if (v.isArray()) {
    engine::json::Array masked;
    for (const auto& item : v.asArray()) {
      masked.push_back(item);
      MaskUrls(masked.back());
    }
    v = std::move(masked);
  }
}
}  // namespace

void RecordAnalytics(std::string_view backend, std::string_view type, std::string_view name,
                     engine::json::Value params) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  MaskUrls(params);
  BackendFiles& files = e->System<BackendFiles>();
  if (BackendFiles::File* file = files.For(backend); file->f) {
    engine::json::Value line = engine::json::Object{{"time", engine::WallClock::Now().ToIso()},
                                                    {"backend", backend},
                                                    {"type", type},
                                                    {"name", name},
                                                    {"params", params}};
    std::string text = engine::json::Write(line);
    text += '\n';
    errno = 0;
    // A full buffer writes on its own: a failure then loses what was waiting with this one.
    if (std::fwrite(text.data(), 1, text.size(), file->f) != text.size() || std::ferror(file->f)) {
      files.Failed(backend,
                   std::string("writing failed: ") + (errno ? std::strerror(errno) : "unknown error"),
                   std::exchange(file->unflushed, 0) + 1);
      std::clearerr(file->f);
    } else {
      ++file->unflushed;
    }
  } else if (auto why = files.whyNoFile.find(backend); why != files.whyNoFile.end()) {
    files.Failed(backend, why->second);
  }
  e->trace().Record("analytics",
                    {{"backend", backend}, {"type", type}, {"name", name}, {"params", std::move(params)}});
}

size_t AnalyticsWriteErrors() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return 0;
  auto* files = e->FindSystem<BackendFiles>();
  return files ? files->writeErrors : 0;
}

}  // namespace sdk
