// The binary against hostile input: files that never end, numbers that do not fit, wrong
// types, secrets in URLs. Each case runs the real binary under a memory limit and checks
// the outcome (exit code) and the message, on standard error or in the trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers reserve terabytes of address space up front: no limit fits them.
constexpr rlim_t kMemoryLimit = 0;
#else
// About four times what a short run needs, and far below what reading /dev/zero whole costs.
constexpr rlim_t kMemoryLimit = rlim_t(768) << 20;
#endif

// A file that is missing or cannot be opened reads as an empty string rather than an error, so a
// run that dies before it creates its trace shows up as a message not found.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What one run left behind. The code starts at -1, which no exit status can equal, and RunBinary
// then fills in every field.
struct Outcome {
  int code = -1;
  std::string err;    // standard error
  std::string trace;  // the whole trace file
};

// Runs the binary headless on `dir` with `args`, standard input from `input` (or /dev/null).
Outcome RunBinary(const testsupport::TempDir& dir, std::vector<std::string> args,
                  const std::string& input = "/dev/null", const std::string& contentDir = "") {
  // Both files sit beside the data directory, not inside it, so a later walk over "data" meets
  // only what the game itself stored there.
  fs::path err = dir.path() / "err.txt", trace = dir.path() / "trace.jsonl";
  std::vector<std::string> argv = {
      FUELRUN_BINARY, "--headless", "--data-dir", (dir.path() / "data").string(), "--trace", trace.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  // The memory limit, the environment change and the redirections below all happen in the child,
  // after the fork, so they reach the binary through the exec and leave the test process and later
  // cases as they were.
  pid_t pid = fork();
  if (pid == 0) {
    // Zero stands for no limit, which is the sanitizer builds' value. Otherwise soft and hard
    // limit are both 768 * 2^20 = 805306368 bytes of address space, so the binary cannot raise it
    // again, and reading an endless file whole runs out of memory instead of filling the machine.
    if (kMemoryLimit) {
      rlimit limit{kMemoryLimit, kMemoryLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (!contentDir.empty()) setenv("FUELRUN_CONTENT_DIR", contentDir.c_str(), 1);
    int in = open(input.c_str(), O_RDONLY);
    // Only standard error is captured. Standard output stays the test's own, so the checks cannot
    // see what the binary prints there.
    int out = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 2);
    // execv takes an array of mutable pointers ended by a null one. The pointers borrow the
    // strings in argv, which must stay unchanged until the exec replaces the process.
    std::vector<char*> raw;
    for (auto& a : argv)
      raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // Reached only when the exec failed. _exit skips the exit handlers and buffered output
    // inherited from the test process, which would otherwise run or print twice, and 127 matches
    // no expected code, so the case fails.
    _exit(127);
  }
  int status = 0;
  // The files are read only after the child has ended; read sooner, they could be cut short.
  waitpid(pid, &status, 0);
  Outcome o;
  // Death by signal is folded into the same number as 128 plus the signal: an abort (6) reads as
  // 134, a SIGKILL (9) as 137. The cases expect 0, 1 or 2, so a crash cannot pass for a refusal.
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.err = ReadAll(err);
  o.trace = ReadAll(trace);
  return o;
}

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is handed to a child process. Binary mode keeps the bytes exactly as given, a
// byte-order mark included.
std::string Write(const testsupport::TempDir& dir, const std::string& name, const std::string& text) {
  fs::path p = dir.path() / name;
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

// A copy of the bundled content whose every JSON file is /dev/zero.
std::string ZeroContent(const testsupport::TempDir& dir) {
  fs::path content = dir.path() / "content";
  fs::create_directories(content);
  for (auto& f : fs::directory_iterator(FUELRUN_SOURCE_DIR "/content")) {
    // Each link keeps the name of the file it replaces, so the binary opens it as usual and then
    // meets a read that never ends. Files with another extension are not linked.
    if (f.path().extension() == ".json") fs::create_symlink("/dev/zero", content / f.path().filename());
  }
  return content.string();
}

TEST(BadInput, EachIsRefusedWithItsMessageOrRunsWithAWarning) {
  // These pairs go in front of every case's own arguments. The memory figures are 8 GiB in total
  // (8 * 2^30) and 2 GiB available.
  const std::string kOnlineDevice[] = {"--set", "Reachability=\"lan\"",
                                       "--set", "DeviceTotalMemoryBytes=8589934592",
                                       "--set", "DeviceAvailableMemoryBytes=2147483648"};
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@script" is replaced by the path of `script`
    std::string script;             // written to a file when not empty
    std::string input;              // standard input
    bool zeroContent;
    int code;
    const char* message;  // on standard error or in the trace
  };
  const std::string bom = "\xEF\xBB\xBF";
  // Code 0 means the run went on, with a warning where a message is given; 2 means the script file
  // could not be read at all; 1 means the script failed while running. Messages with a backslash
  // before each quote are in the form they take inside a JSON string, so those match the trace and
  // not plain standard error. The numbers are picked to overflow or pass a stated limit: 1e39 is
  // finite as a double but above a float's maximum of about 3.4e38, and 1e19 is above a signed
  // 64-bit integer's 9.2e18.
  const Case cases[] = {
      {"settings file /dev/zero",
       {"--settings", "/dev/zero", "--seconds", "1"},
       "",
       "",
       false,
       0,
       "settings: /dev/zero is larger than 1 MiB, the limit for a settings file"},
      {"remote configuration /dev/zero",
       {"--set", "RemoteConfigSource=\"/dev/zero\"", "--seconds", "3"},
       "",
       "",
       false,
       0,
       "/dev/zero is larger than 8 MiB, the limit for a remote values file"},
      {"Firebase remote values /dev/zero",
       {"--set", "FirebaseRemoteSource=\"/dev/zero\"", "--seconds", "3"},
       "",
       "",
       false,
       0,
       "/dev/zero is larger than 8 MiB, the limit for a remote values file"},
      {"script file /dev/zero",
       {"--script", "/dev/zero"},
       "",
       "",
       false,
       2,
       "cannot read the script: /dev/zero is larger than 16 MiB, the limit for a script file"},
      {"script from a never-ending standard input",
       {"--script", "-"},
       "",
       "/dev/zero",
       false,
       1,
       "a line longer than 4096 bytes"},
      {"every content file /dev/zero",
       {"--offline", "--seconds", "1"},
       "",
       "",
       true,
       0,
       "settings.json is larger than 1 MiB, the limit for a settings file"},
      {"a 5 MB script line",
       {"--script", "@script"},
       "wait 1\nwait " + std::string(5'000'000, '1') + "\n",
       "",
       false,
       1,
       "script line 2: wait 1111"},
      {"frames 1e19",
       {"--script", "@script"},
       "frames 1e19\n",
       "",
       false,
       1,
       "usage: frames COUNT (0 to 10000000)"},
      {"wait 1e9", {"--script", "@script"}, "wait 1e9\n", "", false, 1, "usage: wait SECONDS (0 to 86400)"},
      {"touch nan", {"--script", "@script"}, "touch nan 5\n", "", false, 1, "usage: touch X Y"},
      {"tilt inf", {"--script", "@script"}, "tilt inf 0 0\n", "", false, 1, "usage: tilt X Y Z"},
      {"gyro beyond a float", {"--script", "@script"}, "gyro 0 1e39 0\n", "", false, 1, "usage: gyro X Y Z"},
      {"drive for 1e300 s", {"--script", "@script"}, "drive 1 0 1e300\n", "", false, 1, "usage: drive"},
      {"a script with a byte-order mark",
       {"--script", "@script"},
       bom + "expect scene Splash\nwait 0.1\n",
       "",
       false,
       0,
       nullptr},
      {"a timeout of the wrong type",
       {"--offline", "--set", "GeolocationHost=\"http://geo.invalid\"", "--set", "HttpTimeoutSeconds=abc",
        "--seconds", "3"},
       "",
       "",
       false,
       0,
       "setting \\\"HttpTimeoutSeconds\\\" is \\\"abc\\\" (a string), not a number; using the default 20"},
      {"a timeout of 1e10 s",
       {"--offline", "--set", "GeolocationHost=\"http://geo.invalid\"", "--set", "HttpTimeoutSeconds=1e10",
        "--seconds", "3"},
       "",
       "",
       false,
       0,
       "setting \\\"HttpTimeoutSeconds\\\" is 1e+10, above its maximum 600; using 600"},
      {"a settings file with a byte-order mark",
       {"--offline", "--set", "GeolocationHost=\"http://geo.invalid\"", "--settings", "@script", "--seconds",
        "3"},
       bom + "{\"HttpConnectTimeoutSeconds\": \"soon\"}",
       "",
       false,
       0,
       "setting \\\"HttpConnectTimeoutSeconds\\\" is \\\"soon\\\" (a string), not a number"},
      {"a store link scheme of file",
       {"--set", "StoreLinkScheme=\"file\"", "--seconds", "1"},
       "",
       "",
       false,
       0,
       "setting \\\"StoreLinkScheme\\\" refused: \\\"file\\\" would open local files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps the store, trace and error text of one run out of the
    // next.
    testsupport::TempDir dir("bad");
    std::vector<std::string> args(std::begin(kOnlineDevice), std::end(kOnlineDevice));
    // Only an argument that is exactly "@script" is replaced, and the file is written at that
    // moment. The same mechanism supplies a settings file in one case, so the text need not be a
    // script.
    for (const std::string& a : c.args)
      args.push_back(a == "@script" ? Write(dir, "input.txt", c.script) : a);
    Outcome o =
        RunBinary(dir, args, c.input.empty() ? "/dev/null" : c.input, c.zeroContent ? ZeroContent(dir) : "");
    EXPECT_EQ(o.code, c.code) << o.err;
    // A case without a message is judged by its exit code: the script with a byte-order mark must
    // still have its first word understood, or its first line would fail and give 1.
    if (c.message) {
      EXPECT_TRUE(o.err.find(c.message) != std::string::npos || o.trace.find(c.message) != std::string::npos)
          << "stderr: " << o.err.substr(0, 2000);
    }
    // Whatever came in, the messages quote only the start of it.
    EXPECT_LT(o.err.size(), 4000u) << o.err.substr(0, 300);
  }
}

// The masked address has to be present in the trace as well as the secret absent, since an empty
// trace would satisfy the absence checks alone.
TEST(BadInput, AKeyInARemoteSourceUrlNeverReachesTheTraceOrTheBackEndFiles) {
  testsupport::TempDir dir("secret");
  Outcome o =
      RunBinary(dir, {"--offline", "--seconds", "3", "--set",
                      "FirebaseRemoteSource=\"https://values.invalid/v1?key=SECRET123&token=T0KEN\""});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.trace.find("values.invalid/v1?key=***&token=***"), std::string::npos);
  EXPECT_EQ(o.trace.find("SECRET123"), std::string::npos);
  EXPECT_EQ(o.err.find("SECRET123"), std::string::npos);
  // Searches every .jsonl file at any depth under the data directory. The iterator throws if that
  // directory does not exist, so a run that stored nothing at all fails here instead of passing
  // unexamined.
  for (auto& f : fs::recursive_directory_iterator(dir.path() / "data")) {
    if (!f.is_regular_file() || f.path().extension() != ".jsonl") continue;
    std::string text = ReadAll(f.path());
    EXPECT_EQ(text.find("SECRET123"), std::string::npos) << f.path();
    EXPECT_EQ(text.find("T0KEN"), std::string::npos) << f.path();
  }
}

}  // namespace
