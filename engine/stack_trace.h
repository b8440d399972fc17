// What went wrong where, for reports of errors the game survives (a failing work item on
// the main-thread dispatcher): the type and text of the exception being handled, and the
// frames of the thread that caught it. Any thread; costs a few microseconds per call, so
// keep it off paths that do not fail.
#pragma once

#include <string>

namespace engine {

struct CaughtException {
  std::string type;     // demangled ("std::runtime_error", "int"); "unknown exception" if none
  std::string message;  // what() for a std::exception, else empty
};

// Inside a catch block: the exception being handled.
CaughtException DescribeCaughtException();
// A demangled type name, or the name as it is when it does not demangle.
std::string Demangle(const char* mangledName);
// "<type>: <message>" and then one "\n  at <frame>" line per frame of the calling thread,
// innermost first, without this function's own frame.
std::string StackTrace(const std::string& type, const std::string& message);

}  // namespace engine
