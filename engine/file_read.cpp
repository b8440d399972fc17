/*
 * Reads a file in blocks of up to 64 KiB and counts the bytes that arrive, so the limit holds
 * whatever size fstat reports. ReadLocalFile takes its limit from MaxFileBytes and strips the
 * byte-order mark last, so the mark's three bytes count towards the limit. Its failure paths leave
 * the output empty and put their reason in the optional error string.
 */
#include "engine/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
constexpr size_t kMiB = 1024 * 1024;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string SizeText(size_t bytes) {
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

void Say(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

size_t MaxFileBytes(FileKind kind) {
  switch (kind) {
    case FileKind::kSettings:
      return 1 * kMiB;
    case FileKind::kRemoteValues:
      return 8 * kMiB;
    case FileKind::kScript:
      return 16 * kMiB;
    case FileKind::kContent:
      return 32 * kMiB;
  }
  return 1 * kMiB;
}

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::kSettings:
      return "settings";
    case FileKind::kRemoteValues:
      return "remote values";
    case FileKind::kScript:
      return "script";
    case FileKind::kContent:
      return "content";
  }
  return "settings";
}

bool ReadLocalFile(const std::string& path, FileKind kind, std::string& out, std::string* error) {
  out.clear();
  const size_t limit = MaxFileBytes(kind);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Say(error, "cannot read " + path + ": " + std::strerror(errno));
    return false;
  }
  // Zeroed so that after a failed fstat the mode matches neither type test and the read loop alone
  // decides.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    Say(error, "cannot read " + path + ": it is a folder");
    return false;
  }
  // A regular file's size is a good first guess; devices and pipes say nothing, so the loop
  // alone decides.
  if (S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<size_t>(st.st_size) <= limit)
    out.reserve(static_cast<size_t>(st.st_size));
  char buf[64 * 1024];
  bool tooLarge = false;
  for (;;) {
    // At least 1, because the loop ends once out passes the limit. The extra byte tells a file of
    // exactly 1048576 bytes, whose next read returns 0, from a longer one, whose next read returns
    // a byte.
    size_t room = limit + 1 - out.size();
    ssize_t n = ::read(fd, buf, room < sizeof buf ? room : sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before close and clear, which may change errno.
      int err = errno;
      ::close(fd);
      out.clear();
      Say(error, "cannot read " + path + ": " + std::strerror(err));
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > limit) {
      tooLarge = true;
      break;
    }
  }
  ::close(fd);
  if (tooLarge) {
    out.clear();
    out.shrink_to_fit();
    Say(error,
        path + " is larger than " + SizeText(limit) + ", the limit for a " + FileKindName(kind) + " file");
    return false;
  }
  StripByteOrderMark(out);
  return true;
}

bool StripByteOrderMark(std::string& text) {
  if (!text.starts_with(kBom)) return false;
  text.erase(0, kBom.size());
  return true;
}

bool StripByteOrderMark(std::string_view& text) {
  if (!text.starts_with(kBom)) return false;
  text.remove_prefix(kBom.size());
  return true;
}

// The marker is added after the cut, so the result can be longer than maxBytes. With maxBytes 2,
// "aé" (3 bytes) would be cut inside the é, so the cut moves back to 1 and the text becomes "a… (3
// bytes)".
std::string Excerpt(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  size_t cut = maxBytes;
  // Back up over UTF-8 continuation bytes so the cut never splits a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return std::string(text.substr(0, cut)) + "\xE2\x80\xA6 (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace engine
