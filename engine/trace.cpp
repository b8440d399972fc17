/*
 * Records game events as JSON objects and hands each to up to three outputs: a file with one
 * object per line, the listeners, and a list in memory. The outputs are independent, and with none
 * in use a record costs almost nothing.
 */
#include "engine/trace.h"

#include "engine/engine.h"

namespace engine {

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::OpenFile(const std::string& path) {
  // A second call closes the earlier file, and "w" empties an existing one. If opening fails,
  // file_ is null and file output stays off.
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Trace::Record(std::string_view kind, json::Object fields) {
  if (!file_ && !keep_ && listeners_.empty()) return;
  json::Object rec;
  // Room for the four fields added here (frame, t, rt, kind) ahead of the caller's own. Without an
  // engine the three clock fields are left out.
  rec.reserve(fields.size() + 4);
  if (Engine* e = Engine::Current()) {
    const auto& c = e->clock();
    rec.emplace_back("frame", static_cast<int64_t>(c.frame));
    rec.emplace_back("t", c.time);
    rec.emplace_back("rt", c.unscaledTime);
  }
  rec.emplace_back("kind", kind);
  for (auto& f : fields)
    rec.push_back(std::move(f));
  json::Value v(std::move(rec));
  if (file_) {
    std::string line = json::Write(v);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    unflushed_ = true;
  }
  // Listeners may record in turn; iterate over a copy of the list.
  if (!listeners_.empty()) {
    // Because of the copy, a listener removed during the loop still gets this record, and one
    // added first hears the next.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners)
      fn(v);
  }
  // Comes last because it moves v, which the file and the listeners still need above.
  if (keep_) records_.push_back(std::move(v));
}

void Trace::Flush() {
  // Skips the system call when nothing was written since the last flush.
  if (!file_ || !unflushed_) return;
  unflushed_ = false;
  std::fflush(file_);
}

int Trace::AddListener(Listener listener) {
  int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Trace::RemoveListener(int id) {
  // Ids come from a rising counter, so an old id cannot remove a newer listener; an unknown one
  // does nothing.
  std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

std::vector<json::Value> Trace::Select(std::string_view kind) const {
  std::vector<json::Value> out;
  // Searches the records kept in memory, so events recorded while keep_ was off are not found.
  for (auto& r : records_)
    if (r["kind"].asString() == kind) out.push_back(r);
  return out;
}

}  // namespace engine
