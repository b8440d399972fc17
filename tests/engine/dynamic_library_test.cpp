// Libraries opened on first use: what a missing library or a missing function leaves behind.
#include "engine/dynamic_library.h"

#include <gtest/gtest.h>

namespace {

TEST(DynamicLibrary, AMissingLibraryIsUnusableAndSaysWhich) {
  engine::DynamicLibrary lib("libfuelrun-not-installed.so.7");
  int (*fn)() = nullptr;
  lib.Bind(fn, "anything");
  EXPECT_FALSE(lib.usable());
  EXPECT_EQ(fn, nullptr);
  EXPECT_NE(lib.error().find("libfuelrun-not-installed.so.7"), std::string::npos) << lib.error();
}

TEST(DynamicLibrary, OneMissingFunctionMakesItUnusableAndTheOthersStillBind) {
  engine::DynamicLibrary libc("libc.so.6");
  int (*abs)(int) = nullptr;
  void (*missing)() = nullptr;
  libc.Bind(abs, "abs");
  ASSERT_TRUE(libc.usable()) << libc.error();
  ASSERT_NE(abs, nullptr);
  EXPECT_EQ(abs(-3), 3);
  libc.Bind(missing, "fuelrun_no_such_function");
  EXPECT_FALSE(libc.usable());
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(libc.error().find("fuelrun_no_such_function"), std::string::npos) << libc.error();
}

}  // namespace
