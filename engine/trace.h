// The trace: one JSON object per line for everything observable a run does (scene loads,
// clicks, preference writes, ads, analytics, sounds, toasts, links, logs). Every record
// carries `frame`, `t` (scaled game time), `rt` (unscaled time) and `kind`.
#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace engine {

class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Writes records to a JSON-lines file; false if it cannot be opened.
  bool OpenFile(const std::string& path);
  // Keeps every record in memory as well (tests and the runner's C++ API read them).
  void KeepInMemory(bool keep) { keep_ = keep; }

  // Main thread only (other threads log through Log, which hands their lines over).
  void Record(std::string_view kind, json::Object fields = {});
  void Flush();

  using Listener = std::function<void(const json::Value& record)>;
  int AddListener(Listener listener);
  void RemoveListener(int id);

  const std::vector<json::Value>& records() const { return records_; }
  // Records of one kind, optionally with a field equal to a value.
  std::vector<json::Value> Select(std::string_view kind) const;
  void Clear() { records_.clear(); }

 private:
  std::FILE* file_ = nullptr;
  bool unflushed_ = false;  // written since the last flush
  bool keep_ = false;
  std::vector<json::Value> records_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
