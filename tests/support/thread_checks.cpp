// Every test binary treats a game call from a thread without an engine as the programming
// error it is: the message names the call and the test dies there, whatever the build type.
#include "engine/engine.h"

namespace {
const bool kFatal = [] {
  engine::Engine::SetThreadChecksFatal(true);
  return true;
}();
}  // namespace
