// PNG files of what the window shows (screenshots): 8-bit RGB, compressed with zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

// Writes `width` x `height` pixels given as 4 bytes each (R, G, B, A; alpha is dropped),
// rows top to bottom `stride` bytes apart. The file appears whole or not at all (written
// beside it, then renamed). Returns why it failed, or "" on success. Any thread.
std::string WritePng(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride);

}  // namespace app
