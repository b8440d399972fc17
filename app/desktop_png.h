// PNG files written from SDL surfaces (screenshots, the icon) through SDL_image, which is
// opened the first time a picture is written rather than at every start.
#pragma once

#include <SDL.h>

#include <string>

namespace app {

// Writes `surface` to `path` as a PNG; "" when it did, otherwise why not.
std::string SavePng(SDL_Surface* surface, const std::string& path);

}  // namespace app
