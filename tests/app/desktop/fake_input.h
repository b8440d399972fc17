// Pointer and keys for a player's window on an X display, for the window tests.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>

namespace desktoptest {

// Pointer and keys for the player's window, through the X test extension (loaded at run
// time: the test build does not link X).
class FakeInput {
 public:
  explicit FakeInput(const std::string& display) {
    x11_ = dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11_ || !xtst_) return;
    open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
    sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(x11_, "XSync"));
    keycode_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
    motion_ =
        reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(xtst_, "XTestFakeMotionEvent"));
    button_ =
        reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeButtonEvent"));
    key_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
    getFocus_ = reinterpret_cast<int (*)(void*, unsigned long*, int*)>(dlsym(x11_, "XGetInputFocus"));
    setFocus_ =
        reinterpret_cast<int (*)(void*, unsigned long, int, unsigned long)>(dlsym(x11_, "XSetInputFocus"));
    if (open_ && close_ && sync_ && keycode_ && motion_ && button_ && key_ && getFocus_ && setFocus_)
      dpy_ = open_(display.c_str());
  }
  ~FakeInput() {
    if (dpy_) close_(dpy_);
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
  }
  bool ok() const { return dpy_ != nullptr; }

  void Key(unsigned long keysym) {
    unsigned code = keycode_(dpy_, keysym);
    key_(dpy_, code, 1, 0);
    key_(dpy_, code, 0, 30);
    sync_(dpy_, 0);
  }
  void Click(int x, int y) {
    motion_(dpy_, -1, x, y, 0);
    button_(dpy_, 1, 1, 30);
    button_(dpy_, 1, 0, 60);
    sync_(dpy_, 0);
  }
  void Move(int x, int y) {
    motion_(dpy_, -1, x, y, 0);
    sync_(dpy_, 0);
  }
  // Takes the keyboard focus from whatever has it (the player's window) and gives it back.
  void LoseAndRegainFocus() {
    unsigned long window = 0;
    int revert = 0;
    getFocus_(dpy_, &window, &revert);
    setFocus_(dpy_, 0, 0, 0);  // None
    sync_(dpy_, 0);
    // SDL holds a focus change back for a moment before it reports it.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    setFocus_(dpy_, window, revert, 0);
    sync_(dpy_, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }

 private:
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* dpy_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  unsigned char (*keycode_)(void*, unsigned long) = nullptr;
  int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
  int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*getFocus_)(void*, unsigned long*, int*) = nullptr;
  int (*setFocus_)(void*, unsigned long, int, unsigned long) = nullptr;
};

}  // namespace desktoptest
