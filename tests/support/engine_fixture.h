// A fresh engine per test, stepped at 60 frames per simulated second.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    engine::Log::SetEcho(false);
    engine::Log::SetOutputEnabled(true);
    engine_.trace().KeepInMemory(true);
  }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i)
      engine_.Frame(dt);
  }
  // Runs frames until `seconds` of unscaled time have passed.
  void Seconds(double seconds, double dt = 1.0 / 60.0) {
    double end = engine_.clock().unscaledTime + seconds;
    while (engine_.clock().unscaledTime + 1e-9 < end)
      engine_.Frame(dt);
  }
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> out;
    for (auto& r : engine_.trace().Select("log"))
      out.push_back(r["text"].asString());
    return out;
  }
  engine::Engine engine_;
};

}  // namespace testsupport
