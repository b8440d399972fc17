// The Mission cutscenes' scripts as one table: for each level and cutscene number, the
// waits and steps the `cutscene` component plays in order. Steps with no wait between them
// happen in the same frame; a wait counts game seconds from the step before it.
//
// Every script ends in one of three ways: End (the cutscene switches itself off), Stop (it
// stays on and hands over to the refuelling bar) or Complete (the level's completion).
#pragma once

#include <span>
#include <string_view>

namespace game {

enum class CutsceneOp {
  kWait,                  // the step's seconds
  kFade,                  // the fader in and out, 0.5 s each way
  kTextOn,                // the description types in
  kTextOff,
  kPropsOn,               // the cutscene's own set
  kExtrasOn,              // the level's extra things
  kExtrasOff,
  kCameraPath2,           // the camera goes on along the second path from where it is
  kCameraPath2FromStart,  // ... from the second path's own start
  kDriverOff,
  kDriverOn,
  kDriver1On,
  kDriverSwap,            // the second driver goes, the first walks to the truck
  kControlsOn,            // the player drives from the level's start
  kControlsOn2,           // the player drives on from where the truck is
  kCameraValues,          // the follow camera for the task in hand
  kParticles,             // the finish's success effect
  kFinishPointPlaced,     // the finish goes where the level puts it
  kAnotherCutSceneOn,
  kAnotherCutScene2On,
  kFinishToTask2,
  kFinishToTask3,         // also holds the HUD
  kHudPaused,
  kTask2TruckOnly,        // the tanker stays behind; the truck starts task 2 alone
  kTask2WithTanker,
  kRefuelReset,           // the closing refuel: props on, an empty bar that completes the level
  kComplete,
  kEnd,
  kStop,
};

struct CutsceneStep {
  CutsceneOp op;
  float seconds = 0;  // kWait only
};

// What the step is for: the watching (skipped by the Skip button) or the run (always done).
bool IsPresentation(CutsceneOp op);
std::string_view CutsceneOpName(CutsceneOp op);

// The script of `cutSceneNum` in `level`; a number a level has no row for plays its "other"
// row (the closing). Empty above level 20.
std::span<const CutsceneStep> FindCutsceneScript(int level, int cutSceneNum);

// Seconds from the script's first step to the first step of kind `op` (the waits before it
// summed), or a negative number when the script has none.
float SecondsUntil(std::span<const CutsceneStep> script, CutsceneOp op);

// Whether the script types a description (the content must give it one).
bool ShowsText(std::span<const CutsceneStep> script);

}  // namespace game
