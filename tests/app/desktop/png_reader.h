// Reads the PNG files the window writes (8-bit RGB or RGBA, not interlaced), for checks.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

inline uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Returns "" and fills `out`, or says what is wrong with the file.
inline std::string ReadPng(const std::string& path, Picture& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (f.size() < 8 || !std::equal(kSignature, kSignature + 8, f.begin())) return "not a PNG file";
  size_t pos = 8;
  int channels = 0;
  std::vector<uint8_t> packed;
  while (pos + 12 <= f.size()) {
    uint32_t len = Be32(&f[pos]);
    std::string type(f.begin() + static_cast<long>(pos) + 4, f.begin() + static_cast<long>(pos) + 8);
    if (pos + 12 + len > f.size()) return "chunk " + type + " runs past the end";
    const uint8_t* data = &f[pos + 8];
    if (crc32(0, &f[pos + 4], len + 4) != Be32(data + len)) return "bad checksum in chunk " + type;
    if (type == "IHDR") {
      out.width = static_cast<int>(Be32(data));
      out.height = static_cast<int>(Be32(data + 4));
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) return "unexpected pixel format";
      channels = data[9] == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + len);
    } else if (type == "IEND") {
      break;
    }
    pos += 12 + len;
  }
  if (!channels || out.width <= 0 || out.height <= 0) return "no header";
  size_t stride = static_cast<size_t>(out.width) * static_cast<size_t>(channels);
  std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(out.height));
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK || rawSize != raw.size())
    return "the image data does not inflate to its size";
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(out.height));
  for (size_t y = 0; y < static_cast<size_t>(out.height); ++y) {
    uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* src = &raw[y * (stride + 1) + 1];
    uint8_t* row = &pixels[y * stride];
    const uint8_t* prev = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= static_cast<size_t>(channels) ? row[i - static_cast<size_t>(channels)] : 0;
      int b = prev ? prev[i] : 0;
      int c = prev && i >= static_cast<size_t>(channels) ? prev[i - static_cast<size_t>(channels)] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4: {
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          return "unknown row filter";
      }
      row[i] = static_cast<uint8_t>(src[i] + predicted);
    }
  }
  out.rgb.clear();
  for (size_t i = 0; i < pixels.size(); i += static_cast<size_t>(channels))
    out.rgb.insert(out.rgb.end(), pixels.begin() + static_cast<long>(i),
                   pixels.begin() + static_cast<long>(i) + 3);
  return "";
}

}  // namespace desktoptest
