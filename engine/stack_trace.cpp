/*
 * Turns the exception being handled and the current call stack into readable text for error
 * reports. Describing the exception gives the type and message that a trace starts with, and type
 * names are demangled on the way.
 */
#include "engine/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace engine {

std::string Demangle(const char* name) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  // "St13runtime_error" becomes "std::runtime_error"; on failure the name is returned as given.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? out.get() : name;
}

CaughtException DescribeCaughtException() {
  std::exception_ptr current = std::current_exception();
  if (!current) return {"unknown exception", ""};
  try {
    // Throwing it again lets the handlers below sort it by type. typeid on the reference gives the
    // dynamic type, so a derived exception reports its own name.
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return {Demangle(typeid(e).name()), e.what()};
  } catch (...) {
    std::type_info* t = abi::__cxa_current_exception_type();
    return {t ? Demangle(t->name()) : "unknown exception", ""};
  }
}

std::string StackTrace(const std::string& type, const std::string& message) {
  std::string trace = type + ": " + message;
  void* frames[32];
  int n = backtrace(frames, 32);
  // The symbols come as one malloc block, so a single free releases them all. If it is null, the
  // trace is just the heading line.
  if (char** symbols = backtrace_symbols(frames, n)) {
    for (int i = 1; i < n; ++i) {
      trace += "\n  at ";
      trace += symbols[i];
    }
    std::free(symbols);
  }
  return trace;
}

}  // namespace engine
