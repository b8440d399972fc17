// A shared library opened the first time it is needed instead of by the dynamic loader at
// start: the loader's work for it and for everything it pulls in (an audio library brings a
// dozen codecs, an HTTP library its TLS and name-lookup stack) is paid only by the runs that
// use it, and not before the first frame. Once opened it stays open for the process (the
// libraries start threads and register handlers that must not be unloaded).
#pragma once

#include <dlfcn.h>

#include <string>

namespace engine {

class DynamicLibrary {
 public:
  // Opens the library by its versioned name ("libcurl.so.4").
  explicit DynamicLibrary(const char* soname) : name_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) Fail(dlerror());
  }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Points `fn` at the library's function `symbol`; a missing one makes the library unusable.
  template <class F>
  void Bind(F*& fn, const char* symbol) {
    fn = nullptr;
    if (!handle_) return;
    if (void* at = dlsym(handle_, symbol))
      fn = reinterpret_cast<F*>(at);
    else
      Fail(std::string("no ") + symbol);
  }

  // Whether it opened and every bound function was found.
  bool usable() const { return handle_ && error_.empty(); }
  // Why it is not usable ("" when it is).
  const std::string& error() const { return error_; }

 private:
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = name_ + ": " + why;
  }
  std::string name_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace engine
