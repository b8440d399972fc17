/*
 * Holds the cutscenes of levels 1 to 20 as constant step lists, and a table that maps a level and
 * a cutscene number to one of them. FindCutsceneScript prefers a row with the exact number and
 * falls back to the level's catch-all row. The spans it returns point into static arrays, so a
 * caller may keep them for as long as the program runs. The other functions classify, name and
 * time steps: IsPresentation decides what a skip leaves out, and SecondsUntil adds up the waits
 * before a step.
 */
#include "game/run/cutscene_script.h"

#include <array>
#include <initializer_list>

namespace game {

namespace {

using Op = CutsceneOp;

// Only waits carry a duration; the other steps take no time themselves, so a script's length is
// the sum of its W values.
constexpr CutsceneStep W(float s) { return {Op::kWait, s}; }
constexpr CutsceneStep S(Op op) { return {op, 0}; }

// ---- the scripts ----------------------------------------------------------------------

// Level 1 (and 13) opening: the drivers change over at the truck while the camera looks on.
constexpr CutsceneStep kL1Open[] = {
    W(3),   S(Op::kFade), W(0.3f), S(Op::kDriverOff), W(0.2f), S(Op::kDriver1On), W(1), S(Op::kTextOn),
    W(5),   S(Op::kTextOff), S(Op::kFade), W(0.2f), S(Op::kCameraPath2), W(0.4f), S(Op::kDriverSwap),
    W(5),   S(Op::kFade), W(0.4f), S(Op::kControlsOn), S(Op::kExtrasOn), S(Op::kEnd)};
// Closings that end in Complete have no Text off, since that step hides the description itself.
constexpr CutsceneStep kL1Close[] = {W(0.1f), S(Op::kPropsOn), S(Op::kExtrasOff), S(Op::kTextOn),
                                     W(3),    S(Op::kParticles), W(2), S(Op::kComplete)};
// Goes straight to the refuelling bar, with nothing to watch first.
constexpr CutsceneStep kStopOnly[] = {S(Op::kStop)};

constexpr CutsceneStep kL2Open[] = {S(Op::kTextOn),  W(5), S(Op::kFade), W(0.4f), S(Op::kTextOff),
                                    S(Op::kControlsOn), S(Op::kCameraValues), S(Op::kEnd)};
constexpr CutsceneStep kL2Close[] = {W(0.5f), S(Op::kExtrasOn), S(Op::kStop)};

// Has no Controls on: the Stop shows the refuelling bar, and the controls come back once it has
// filled.
constexpr CutsceneStep kL3Open[] = {W(5), S(Op::kStop)};
constexpr CutsceneStep kRefuelClose[] = {S(Op::kRefuelReset), S(Op::kStop)};

// The controls come on at 0.1 + 5 + 0.2 + 0.2 = 5.5 s, just after the fade has begun, so the
// change of view falls inside it.
constexpr CutsceneStep kL4Open[] = {W(0.1f), S(Op::kTextOn), W(5), S(Op::kFade), W(0.2f), S(Op::kTextOff), W(0.2f),
                                    S(Op::kControlsOn), S(Op::kEnd)};
// The finish moves, and goes off, before the long wait. The next cutscene is switched on before
// End, because End deactivates this one's object.
constexpr CutsceneStep kL4Two[] = {W(0.1f), S(Op::kPropsOn), S(Op::kFinishToTask2), W(5.1f), S(Op::kFade), W(0.4f),
                                   S(Op::kAnotherCutScene2On), S(Op::kEnd)};
// Uses the task switch instead of Controls on, which would send the truck back to the level's
// first start.
constexpr CutsceneStep kL4Three[] = {W(0.1f), S(Op::kTextOn), W(5), S(Op::kFade), W(0.2f), S(Op::kTextOff), W(0.2f),
                                     S(Op::kTask2TruckOnly), S(Op::kEnd)};
constexpr CutsceneStep kL4Close[] = {W(0.1f), S(Op::kPropsOn), S(Op::kTextOn), W(3), S(Op::kParticles), W(2),
                                     S(Op::kComplete)};

// Level 5 (and 8's second, 9's and 18's first): the second camera path from its start.
constexpr CutsceneStep kL5Open[] = {W(5),      S(Op::kFade),   W(0.35f), S(Op::kExtrasOn), S(Op::kCameraPath2FromStart),
                                    W(1),      S(Op::kTextOn), W(8),     S(Op::kFade),     W(0.2f),
                                    S(Op::kTextOff), W(0.2f),  S(Op::kControlsOn), S(Op::kEnd)};
constexpr CutsceneStep kL5Close[] = {W(0.1f), S(Op::kPropsOn), S(Op::kExtrasOff), S(Op::kTextOn),
                                     W(3),    S(Op::kParticles), W(2), S(Op::kComplete)};

// Places the finish here because the second cutscene has no such step, and its Controls on draws
// the route line to the destination.
constexpr CutsceneStep kL6Open[] = {W(5), S(Op::kFade), W(0.4f), S(Op::kFinishPointPlaced), S(Op::kAnotherCutSceneOn),
                                    S(Op::kEnd)};
constexpr CutsceneStep kL6Two[] = {W(1),      S(Op::kTextOn), W(5), S(Op::kFade), W(0.2f), S(Op::kTextOff), W(0.2f),
                                   S(Op::kControlsOn), S(Op::kExtrasOn), S(Op::kEnd)};
constexpr CutsceneStep kL6Close[] = {S(Op::kExtrasOff), W(0.5f), S(Op::kPropsOn), S(Op::kTextOn), S(Op::kParticles),
                                     W(5), S(Op::kComplete)};

constexpr CutsceneStep kL7Close[] = {W(0.5f), S(Op::kPropsOn), S(Op::kTextOn), S(Op::kParticles), W(5),
                                     S(Op::kComplete)};

constexpr CutsceneStep kL8Open[] = {W(8), S(Op::kFade), W(0.4f), S(Op::kAnotherCutSceneOn), S(Op::kEnd)};
// The text is taken off explicitly, because Stop leaves the cutscene and its description as they
// are while the bar fills.
constexpr CutsceneStep kL8Close[] = {S(Op::kPropsOn), S(Op::kTextOn), W(5), S(Op::kTextOff), S(Op::kStop)};

// Runs like kL5Open up to the second fade, then starts the next cutscene instead of handing over
// the controls.
constexpr CutsceneStep kL9Open[] = {W(5),      S(Op::kFade),   W(0.35f), S(Op::kExtrasOn), S(Op::kCameraPath2FromStart),
                                    W(1),      S(Op::kTextOn), W(8),     S(Op::kFade),     W(0.4f),
                                    S(Op::kTextOff), S(Op::kAnotherCutSceneOn), S(Op::kEnd)};
constexpr CutsceneStep kL9Two[] = {W(1), S(Op::kTextOn), W(5), S(Op::kFade), W(0.2f), S(Op::kTextOff), W(0.2f),
                                   S(Op::kControlsOn), S(Op::kEnd)};
constexpr CutsceneStep kL9Close[] = {S(Op::kDriver1On), S(Op::kStop)};

constexpr CutsceneStep kL10Open[] = {W(0.1f), S(Op::kExtrasOn), S(Op::kStop)};

// The finish has to be in place before Controls on, which draws the route line to it.
constexpr CutsceneStep kL11Open[] = {W(5), S(Op::kTextOn), W(5), S(Op::kFade), W(0.2f), S(Op::kTextOff), W(0.2f),
                                     S(Op::kFinishPointPlaced), S(Op::kControlsOn), S(Op::kExtrasOn), S(Op::kEnd)};
constexpr CutsceneStep kL11Close[] = {S(Op::kExtrasOff), W(0.4f), S(Op::kPropsOn), S(Op::kTextOn), S(Op::kParticles),
                                      W(6), S(Op::kComplete)};

constexpr CutsceneStep kL12Close[] = {W(0.5f), S(Op::kPropsOn), S(Op::kTextOn), W(3), S(Op::kParticles), W(5),
                                      S(Op::kComplete)};

// The move to task 2 does not pause the HUD as the move to task 3 does, so the script has a step
// for it. The task itself begins at 0.1 + 5 + 0.2 + 0.2 = 5.5 s.
constexpr CutsceneStep kL13Two[] = {W(0.1f), S(Op::kPropsOn), S(Op::kExtrasOff), S(Op::kTextOn), S(Op::kFinishToTask2),
                                    S(Op::kHudPaused), W(5), S(Op::kFade), W(0.2f), S(Op::kTextOff), W(0.2f),
                                    S(Op::kTask2WithTanker), S(Op::kEnd)};
// Only moves the finish and shows the driver before the Stop; the third task's truck position,
// props and checkpoints are set when the refuelling is done.
constexpr CutsceneStep kL13Three[] = {S(Op::kFinishToTask3), W(0.2f), S(Op::kDriverOn), W(1.5f), S(Op::kTextOn),
                                      W(3), S(Op::kTextOff), S(Op::kStop)};

constexpr CutsceneStep kL15Open[] = {W(0.5f), S(Op::kTextOn), W(5), S(Op::kFade), W(0.4f), S(Op::kTextOff),
                                     S(Op::kControlsOn), S(Op::kExtrasOn), S(Op::kCameraValues), S(Op::kEnd)};
// Number 2 is already a closing here: it completes the level instead of leading to another task.
constexpr CutsceneStep kL15Two[] = {W(0.1f), S(Op::kPropsOn), S(Op::kExtrasOff), S(Op::kTextOn), S(Op::kParticles),
                                    W(5), S(Op::kComplete)};

constexpr CutsceneStep kL16Open[] = {W(5),      S(Op::kFade),   W(0.4f), S(Op::kPropsOn), S(Op::kCameraPath2FromStart),
                                     W(1),      S(Op::kTextOn), W(6),    S(Op::kFade),    W(0.2f),
                                     S(Op::kTextOff), W(0.2f),  S(Op::kControlsOn), S(Op::kEnd)};
constexpr CutsceneStep kL16Close[] = {W(0.5f), S(Op::kExtrasOn), S(Op::kStop)};

constexpr CutsceneStep kL17Close[] = {W(0.5f), S(Op::kRefuelReset), S(Op::kStop)};

// ---- the table ------------------------------------------------------------------------

constexpr int kOther = 0;  // any number the level has no row of its own for

struct Row {
  // A row serves up to three levels; a fourth needs a second row or a larger array.
  std::array<int, 3> levels;  // 0 pads
  int number;
  std::span<const CutsceneStep> script;
};

// Levels 1 to 20 each have a kOther row, which is what keeps the lookup from coming back empty for
// them. A new level needs one too, and the range check in FindCutsceneScript has to be widened
// with it.
constexpr Row kRows[] = {
    {{1, 13}, 1, kL1Open},
    {{1}, 2, kL1Close},
    {{1}, kOther, kStopOnly},
    {{2, 7, 12}, 1, kL2Open},
    {{2}, kOther, kL2Close},
    {{3}, 1, kL3Open},
    {{3}, kOther, kRefuelClose},
    {{4, 14, 20}, 1, kL4Open},
    {{4, 14, 20}, 2, kL4Two},
    {{4, 14, 20}, 3, kL4Three},
    {{4, 14, 20}, kOther, kL4Close},
    {{5}, 1, kL5Open},
    {{5}, kOther, kL5Close},
    {{6}, 1, kL6Open},
    {{6}, 2, kL6Two},
    {{6}, kOther, kL6Close},
    {{7}, kOther, kL7Close},
    {{8}, 1, kL8Open},
    {{8}, 2, kL5Open},
    {{8}, kOther, kL8Close},
    {{9, 18}, 1, kL9Open},
    {{9, 18}, 2, kL9Two},
    {{9, 18}, kOther, kL9Close},
    {{10, 19}, 1, kL10Open},
    {{10, 19}, kOther, kRefuelClose},
    {{11}, 1, kL11Open},
    {{11}, kOther, kL11Close},
    {{12}, kOther, kL12Close},
    {{13}, 2, kL13Two},
    {{13}, 3, kL13Three},
    {{13}, kOther, kRefuelClose},
    {{15}, 1, kL15Open},
    {{15}, 2, kL15Two},
    {{15}, kOther, kStopOnly},
    {{16}, 1, kL16Open},
    {{16}, kOther, kL16Close},
    {{17}, 1, kL3Open},
    {{17}, kOther, kL17Close},
};

bool Has(const Row& row, int level) {
  for (int l : row.levels)
    if (l == level) return true;
  return false;
}

// Indexed by the enum's value, so the names must stand in the enum's order. The assert below
// compares only the count: it catches a forgotten name but not two swapped ones, and it relies on
// kStop staying the last step.
constexpr std::string_view kNames[] = {
    "Wait",        "Fade",       "Text on",      "Text off",         "Props on",          "Extras on",
    "Extras off",  "Camera path 2", "Camera path 2 from start", "driver off", "driver on", "driver1 on",
    "Driver swap", "Controls on", "Controls on 2", "Camera values",  "particles",         "finish point placed",
    "AnotherCutScene on", "AnotherCutScene2 on", "Finish to task 2", "Finish to task 3", "HUD paused",
    "Task 2 truck only", "Task 2 with tanker", "Refuel reset", "Complete", "End", "Stop"};
static_assert(std::size(kNames) == static_cast<size_t>(CutsceneOp::kStop) + 1, "one name per step");

}  // namespace

// Tells a skip which steps to leave out. Text off is not listed, because a skip may come while the
// text is showing and must still hide it. A new step falls to the default and is carried out on a
// skip, so one that is only there to be watched has to be added here.
bool IsPresentation(CutsceneOp op) {
  switch (op) {
    case Op::kWait:
    case Op::kFade:
    case Op::kTextOn:
    case Op::kCameraPath2:
    case Op::kCameraPath2FromStart:
    case Op::kDriverOff:
    case Op::kDriverOn:
    case Op::kDriver1On:
    case Op::kDriverSwap:
    case Op::kParticles:
      return true;
    default:
      return false;
  }
}

// There is no range check; the value must be one of the enum's steps.
std::string_view CutsceneOpName(CutsceneOp op) { return kNames[static_cast<size_t>(op)]; }

std::span<const CutsceneStep> FindCutsceneScript(int level, int cutSceneNum) {
  // Also keeps a level of 0 from matching the padding in the rows.
  if (level < 1 || level > 20) return {};
  const Row* other = nullptr;
  for (const Row& row : kRows) {
    if (!Has(row, level)) continue;
    if (row.number == cutSceneNum) return row.script;
    // Remembered, not returned, so an exact row further down still wins. Level 8 with number 2
    // gets kL5Open, while number 3 finds no exact row and gets kL8Close.
    if (row.number == kOther) other = &row;
  }
  return other ? other->script : std::span<const CutsceneStep>{};
}

// Gives the time of the step's first occurrence, or -1 when the script lacks it. Controls on in
// kL5Open gives 5 + 0.35 + 1 + 8 + 0.2 + 0.2 = 14.75. The 0.4 s the cutscene waits before its
// first step are not included.
float SecondsUntil(std::span<const CutsceneStep> script, CutsceneOp op) {
  float t = 0;
  for (const CutsceneStep& s : script) {
    if (s.op == op) return t;
    if (s.op == Op::kWait) t += s.seconds;
  }
  return -1;
}

// Zero counts as found: kL2Open shows its text as the very first step.
bool ShowsText(std::span<const CutsceneStep> script) { return SecondsUntil(script, Op::kTextOn) >= 0; }

}  // namespace game
