// Where a call came from, for the thread contract's messages: std::source_location where the
// standard library offers it (it names the function in full), else a stand-in over the
// builtins every compiler the game builds with has (clang 14 with this library lacks the one
// std::source_location needs).
#pragma once

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace engine {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
struct SourceLocation {
  // Defaults are evaluated at the caller, so a defaulted parameter names the calling function.
  static constexpr SourceLocation current(const char* function = __builtin_FUNCTION(),
                                          const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE()) {
    return SourceLocation{function, file, line};
  }
  constexpr const char* function_name() const { return function_; }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

  const char* function_ = "";
  const char* file_ = "";
  unsigned line_ = 0;
};
#endif

}  // namespace engine
