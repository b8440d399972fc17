// Session recordings: a run written down so it plays again exactly, headless or in the window.
//
// A recording holds what reached the game from outside, at the layers everything flows
// through, so a new kind of input is captured without a case of its own:
//   - each frame's unscaled time step (the window's wall clock becomes numbers);
//   - each frame's batch of input events as the input system applied it (any event kind);
//   - each off-thread completion the delivery step ran, by its announcement number, with what
//     became of it and, for the kinds that carry outside data (an HTTP answer's status and
//     body), the value itself, which a replay injects instead of asking again;
//   - the settings the front ends and scripts change while it runs (the offline switch, the
//     wall clock, the platform's pause and focus, the screen size, the simulated ad player):
//     each goes through Recording::Take, which names it and its arguments.
// The front end adds what the run started with (seed, settings, stored progress, script) as
// the header. The file is JSON lines: the header, then frames and actions as they happen with a
// checkpoint (a checksum of everything before it) once a second, then a last line with the
// checksum of everything before it. A file that was changed or written by another format is
// refused; one that never ended (the game crashed) plays up to its last checkpoint.
//
// Replaying, live sources are ignored: input fed by the window or a script is dropped (the
// recorded batches are applied instead), and a setting changed live is taken from the
// recording (a live change of the same kind at the same point gets the recorded arguments; one
// the recording lacks is refused). Recorded settings with no live source in this front end
// (the window's focus in a headless replay) are applied as the next frame begins.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace engine {

struct RecordedSession {
  static constexpr const char* kFormat = "fuelrun-recording";
  static constexpr int kVersion = 1;

  json::Value header;  // the front end's own start record ("format" and "version" are checked here)
  struct Frame {
    double dt = 0;
    json::Value input;       // the applied batch (an array of events), null when none
    json::Value deliveries;  // what the delivery step ran, null when nothing
  };
  std::vector<Frame> frames;  // frames[i] is frame i + 1
  struct Action {
    uint64_t frame = 0;  // frames completed when it was taken
    std::string kind;
    json::Value args;
    bool used = false;
  };
  std::vector<Action> actions;
  struct Note {
    uint64_t frame = 0;
    std::string kind;
    json::Value value;
  };
  std::vector<Note> notes;  // the front end's own lines (the script lines it ran), in order
  // The recording never ended (the game crashed or was killed): it holds what its last
  // checkpoint vouched for, a second or less before it stopped.
  bool cut = false;

  // Reads and checks a recording: the format and its version, the checksum, every line, and
  // that this build knows each input event and setting in it. False with the reason.
  static bool Load(const std::string& path, RecordedSession& out, std::string& error);
  // The same for text in memory (tests).
  static bool Parse(std::string_view text, RecordedSession& out, std::string& error);
};

struct Recording {
  // Main thread. Starts writing the current engine's session to `path` with `header` (an
  // object; "format" and "version" are added). False with the reason when the file cannot be made.
  static bool StartRecording(const std::string& path, json::Value header, std::string& error);
  // Main thread. Plays `session` back into the current engine from its next frame.
  static void StartReplay(std::shared_ptr<RecordedSession> session);
  // Ends the recording with its checksum line (also done when the engine goes away).
  static void Finish();

  static bool recording();
  static bool replaying();
  // Replaying: the frames the recording holds, and the first way the run left it ("" while it
  // follows). A divergence means the build plays differently from the one that recorded.
  static uint64_t recordedFrames();
  static std::string divergence();

  // A setting changed from outside the game's own logic. Not recording or replaying: true.
  // Recording: writes it, true. Replaying: true, with `args` replaced by the recorded ones, when
  // the recording has this kind at this point; false (leave it alone) when it has not.
  static bool Take(std::string_view kind, json::Value& args);
  // Recording: a line of the front end's own (a script line it runs), read back as a note.
  static void Note(std::string_view kind, json::Value value);
  // Replaying: applies the recorded settings due by now that no live change took (front ends
  // call this before the first scene; frames do it as they begin).
  static void ApplyDue();

  // The engine's own layers (input, deliveries).
  static void NoteInput(json::Value batch);
  static const json::Value* InputFor(uint64_t frame);
  static void NoteDelivery(json::Value entry);
  static const json::Value* DeliveriesFor(uint64_t frame);
  static void Diverged(const std::string& why);
};

// Names a setting a recording may hold and how a replay applies it (static registration, like
// script commands): `apply` gets the recorded arguments and makes the same change.
struct RecordedActionRegistration {
  RecordedActionRegistration(std::string kind, std::function<void(const json::Value&)> apply);
};

// A digest of the content folder's files (names and bytes): recordings made with other
// content are refused. Hex text; "" when there is no content folder.
std::string ContentDigest();

}  // namespace engine
