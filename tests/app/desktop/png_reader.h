// Reads the PNG files the window writes, for checks (through SDL_image, as they are written).
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace desktoptest {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom
  struct Pixel {
    int r, g, b;
  };
  // Pixel x, y from the top-left.
  Pixel At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Returns "" and fills `out`, or says what is wrong with the file.
inline std::string ReadPng(const std::string& path, Picture& out) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return std::string("cannot open the picture: ") + SDL_GetError();
  bool isPng = IMG_isPNG(file);
  SDL_RWclose(file);
  if (!isPng) return "not a PNG file";
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return std::string("cannot read the picture: ") + IMG_GetError();
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) return std::string("cannot convert the picture: ") + SDL_GetError();
  out.width = rgb->w;
  out.height = rgb->h;
  out.rgb.resize(static_cast<size_t>(rgb->w) * static_cast<size_t>(rgb->h) * 3);
  for (int y = 0; y < rgb->h; ++y)
    std::memcpy(&out.rgb[static_cast<size_t>(y) * static_cast<size_t>(rgb->w) * 3],
                static_cast<const uint8_t*>(rgb->pixels) + static_cast<ptrdiff_t>(y) * rgb->pitch,
                static_cast<size_t>(rgb->w) * 3);
  SDL_FreeSurface(rgb);
  return "";
}

}  // namespace desktoptest
