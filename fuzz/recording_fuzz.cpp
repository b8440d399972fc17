// Feeds arbitrary text to the session recording reader, as a damaged or hostile bug report
// would arrive. The text is signed first (as a tool that edits recordings would), so the
// reader's lines are reached and not only its checksum; whatever reads is played for a few
// frames. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/replay/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && text.back() != '\n') text += '\n';
  uint64_t h = 1469598103934665603ull;
  size_t frames = 0;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
    if (c == '\n') ++frames;
  }
  char end[96];
  std::snprintf(end, sizeof end, "{\"end\":true,\"frames\":%zu,\"checksum\":\"%016llx\"}\n",
                frames > 0 ? frames - 1 : 0, static_cast<unsigned long long>(h));
  auto session = std::make_shared<engine::RecordedSession>();
  std::string why;
  if (!engine::RecordedSession::Parse(text + end, *session, why)) return 0;
  engine::Engine engine;
  engine::Recording::StartReplay(session);
  engine::Recording::ApplyDue();
  for (size_t i = 0; i < session->frames.size() && i < 50; ++i)
    engine.Frame(session->frames[i].dt);
  return 0;
}
