// The built-in player of `--autoplay`: it plays the game as a person would, through the
// screens and by the same object paths a script clicks (no reaching into game state), from a
// fresh install or from wherever a data directory's career stands. It is the demo of the play
// command without a display, the soak test's workload and the benchmark of the whole game.
#pragma once

#include <string>

namespace engine {
class ScriptContext;
}

namespace app {

// What the player chooses where the game leaves a choice to the player. Read from the words
// of `--autoplay-policy` ("levels=first ads=close"); every word is optional.
struct AutoplayPolicy {
  bool wholeCareer = true;      // levels=all (every Mission and Parking level) | first (one of each mode)
  bool buy = true;              // buy=cheapest: the cheapest truck and tanker the balance pays for | none
  bool takeDouble = true;       // double=take: watch for the doubled reward | skip ("No thanks")
  bool watchAds = true;         // ads=watch: full-screen ads to the end | close (closed early)
  bool takeFreeCash = true;     // freecash=take: the HUD's +300 video once per level | skip
  bool claimDaily = true;       // daily=claim: the main menu's daily prize when it is due | skip
  bool watchCutscenes = true;   // cutscenes=watch: to their end | skip (the cutscene's Skip button)
  int retries = 3;              // retries=N: restarts of a failed level before it is skipped by video
  double freeRoamSeconds = 20;  // freeroam=S: free roaming at the end of the career (0: none)
  int freeMissions = 1;         // freemissions=N: mission zones driven into and played while roaming

  // False with the reason in `error` for a word it does not know.
  static bool Parse(const std::string& words, AutoplayPolicy& out, std::string& error);
};

// Plays until the career (or the short tour) is done, the game quits or the run's limit is
// reached. Prints nothing itself: each level and the closing summary are trace records of
// kind "autoplay" (with a readable `text`), which the front ends print as progress lines.
void PlayAutoplay(engine::ScriptContext& ctx, const AutoplayPolicy& policy);

}  // namespace app
