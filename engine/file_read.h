// Reading a local file the game was pointed at (settings, remote values, scripts, content)
// with a size limit that fits its kind, so `--settings /dev/zero` or a runaway log file named
// as a source is refused with a message instead of eating the memory.
//
//   std::string text, why;
//   if (!ReadLocalFile(path, FileKind::kSettings, text, &why)) Log::Error("settings: " + why);
//
// Any thread: it touches nothing but the file. Reads at most the limit plus one byte, whatever
// the file claims its size is (devices and /proc report 0). A leading UTF-8 byte-order mark is
// dropped: every kind is text, and editors on some systems write one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class FileKind {
  kSettings,      // settings.json and --settings files: 1 MiB
  kRemoteValues,  // remote configuration and Firebase remote values: 8 MiB, the HTTP body cap
  kScript,        // runner scripts: 16 MiB
  kContent,       // bundled data (levels, vehicles, clips, ad configuration): 32 MiB
};

// The largest file of that kind that is read, in bytes.
size_t MaxFileBytes(FileKind kind);
// "settings", "remote values", "script", "content": the words the messages use.
const char* FileKindName(FileKind kind);

// Reads the whole file into `out`. False when it cannot be opened, is a directory, fails to
// read or is larger than MaxFileBytes(kind); then `error` (when given) says so with the path,
// e.g. "/dev/zero is larger than 1 MiB, the limit for a settings file", and `out` is empty.
bool ReadLocalFile(const std::string& path, FileKind kind, std::string& out, std::string* error = nullptr);

// Drops a leading UTF-8 byte-order mark; true when there was one.
bool StripByteOrderMark(std::string& text);
bool StripByteOrderMark(std::string_view& text);

// At most `maxBytes` of `text` for a message, cut at a character boundary and marked when cut
// ("wait 11111… (50000000 bytes)"), so a hostile input is never echoed whole.
std::string Excerpt(std::string_view text, size_t maxBytes = 80);

}  // namespace engine
