/*
 * Turns RGBA pixels into a PNG built wholly in memory, then puts it on disk. WritePng filters the
 * rows, deflates them with zlib and wraps header and data with Chunk, which uses Put32 for its
 * numbers. Nothing is shared between calls except the file system, so two calls for the same path
 * would use the same partial file.
 */
#include "app/render_png.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace app {

namespace {
// Most significant byte first, as PNG requires: 258 is appended as 0, 0, 1, 2.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data. That is why start is
// taken after the length is written. An empty chunk such as IEND still has a checksum over its
// four type bytes.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}
}  // namespace

std::string WritePng(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride) {
  if (width <= 0 || height <= 0 || !rgba) return "no picture to write";
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  // Each row: the filter byte, then RGB. "Sub" (1) stores differences to the left
  // neighbour, which flat-shaded pictures turn into long runs of zeros.
  std::vector<uint8_t> raw;
  raw.reserve(h * (1 + w * 3));
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = rgba + y * stride;
    raw.push_back(1);
    for (size_t x = 0; x < w; ++x)
      for (size_t c = 0; c < 3; ++c) {
        uint8_t left = x > 0 ? row[(x - 1) * 4 + c] : 0;
        // The difference wraps modulo 256: 10 after 250 is stored as 16, and a decoder gets 10
        // back from 250 + 16.
        raw.push_back(static_cast<uint8_t>(row[x * 4 + c] - left));
      }
  }
  // packedSize goes in as the buffer's capacity and comes back as the bytes used, hence the resize
  // afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return "cannot compress the picture";
  packed.resize(packedSize);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", packed);
  Chunk(file, "IEND", {});

  std::string partial = path + ".partial";
  std::FILE* f = std::fopen(partial.c_str(), "wb");
  if (!f) return "cannot write " + path + ": " + std::strerror(errno);
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose stands first so that the file is closed even after a short write. It also flushes, so a
  // full disk may show only here.
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(partial, path, ec);
  if (!ok || ec) {
    // This overwrites ec, which is harmless since the failure has already been decided.
    std::filesystem::remove(partial, ec);
    return "cannot write " + path;
  }
  return "";
}

}  // namespace app
