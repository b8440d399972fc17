/*
 * Binds SDL_image's PNG writer once, in function statics, and reports each failure as text.
 */
#include "app/desktop_png.h"

#include <SDL_image.h>

#include "engine/dynamic_library.h"

namespace app {

std::string SavePng(SDL_Surface* surface, const std::string& path) {
  static engine::DynamicLibrary image("libSDL2_image-2.0.so.0");
  static decltype(&IMG_SavePNG) save = [] {
    decltype(&IMG_SavePNG) fn = nullptr;
    image.Bind(fn, "IMG_SavePNG");
    return fn;
  }();
  // Tested first because save can still be null here.
  if (!image.usable()) return image.error();
  if (save(surface, path.c_str()) != 0) return IMG_GetError();
  return {};
}

}  // namespace app
