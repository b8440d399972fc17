#include "app/autoplay.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "app/autoplay_free.h"
#include "app/runner.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/script.h"
#include "engine/trace.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/content/World.h"

namespace app {

bool AutoplayPolicy::Parse(const std::string& words, AutoplayPolicy& out, std::string& error) {
  std::istringstream in(words);
  std::string w;
  while (in >> w) {
    size_t eq = w.find('=');
    std::string key = w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
    auto choice = [&](const char* yes, const char* no, bool& field) {
      if (value == yes)
        field = true;
      else if (value == no)
        field = false;
      else
        return false;
      return true;
    };
    bool ok = false;
    if (key == "levels")
      ok = choice("all", "first", out.wholeCareer);
    else if (key == "buy")
      ok = choice("cheapest", "none", out.buy);
    else if (key == "double")
      ok = choice("take", "skip", out.takeDouble);
    else if (key == "ads")
      ok = choice("watch", "close", out.watchAds);
    else if (key == "freecash")
      ok = choice("take", "skip", out.takeFreeCash);
    else if (key == "daily")
      ok = choice("claim", "skip", out.claimDaily);
    else if (key == "cutscenes")
      ok = choice("watch", "skip", out.watchCutscenes);
    else if (key == "retries" || key == "freeroam" || key == "freemissions") {
      char* end = nullptr;
      double v = std::strtod(value.c_str(), &end);
      ok = !value.empty() && end && *end == 0 && v >= 0 && v <= 3600;
      if (ok && key == "retries") out.retries = static_cast<int>(v);
      if (ok && key == "freeroam") out.freeRoamSeconds = v;
      if (ok && key == "freemissions") out.freeMissions = static_cast<int>(v);
    }
    if (!ok) {
      error = "unknown autoplay policy word \"" + w +
              "\" (levels=all|first buy=cheapest|none double=take|skip ads=watch|close freecash=take|skip "
              "daily=claim|skip cutscenes=watch|skip retries=N freeroam=SECONDS freemissions=N)";
      return false;
    }
  }
  return true;
}

namespace {

using engine::GameObject;

constexpr int kMissionLevels = 20;
constexpr int kParkingLevels = 10;
// The garage's coin-priced vehicles (the last trucks and tanker come by cards).
constexpr int kCoinTrucks = 8;
constexpr int kCoinTankers = 4;

int Pref(const char* key, int fallback = 0) {
  return engine::PlayerPrefs::GetInt(key, fallback);
}

// "01:05" as 65; -1 when it is not a clock.
int Seconds(const std::string& clock) {
  int m = 0, sec = 0;
  char tail = 0;
  if (std::sscanf(clock.c_str(), "%d:%d%c", &m, &sec, &tail) != 2) return -1;
  return m * 60 + sec;
}

int ToInt(const std::string& s) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  return end == s.c_str() ? -1 : static_cast<int>(v);
}

class Player {
 public:
  Player(engine::ScriptContext& ctx, const AutoplayPolicy& policy)
      : ctx_(ctx), policy_(policy), runner_(dynamic_cast<Runner*>(&ctx)) {}

  void Play() {
    engine::Trace& trace = ctx_.engine().trace();
    int listener = trace.AddListener([this](const engine::json::Value& r) {
      // Full-screen ads: the banners come and go with every screen.
      const std::string& format = r["format"].asString();
      if (r["kind"].asString() == "ad" && r["call"].asString().rfind("Show", 0) == 0 &&
          (format == "interstitial" || format == "rewarded" || format == "app-open"))
        ++adsShown_;
      // A scene reloaded under the same name (free roaming and its missions) is another run.
      if (r["kind"].asString() == "scene" && r["event"].asString() == "load") ++sceneLoads_;
    });
    Do(policy_.watchAds ? "ads watch" : "ads close");
    while (!done_ && Going()) {
      const std::string scene = Scene();
      const uint64_t frame = ctx_.engine().clock().frame;
      if (scene == "Vehicle Selection")
        MenuOrGarage();
      else if (scene == "ModeSelection")
        Modes();
      else if (scene == "LevelSelection")
        Levels(0);
      else if (scene == "LevelSelectionParking")
        Levels(2);
      else if (scene == "Game Play" || scene == "GamePlayParking")
        Drive();
      else if (scene == "Game Over")
        Results();
      else
        Wait(0.25);  // the splash, a loader
      if (!done_ && Scene() == scene && ++sameScene_ > 400) Fail("stuck in \"" + scene + "\"");
      if (Scene() != scene) sameScene_ = 0;
      if (ctx_.engine().clock().frame == frame) ended_ = true;  // the run's limit: no frame runs any more
    }
    Summary();
    trace.RemoveListener(listener);
  }

 private:
  // ---- the run's controls --------------------------------------------------------------

  bool Going() {
    if (failed_ || ended_ || engine::Application::quitRequested()) return false;
    return !runner_ || !runner_->stopped();
  }
  double Now() { return ctx_.engine().clock().unscaledTime; }
  // False once the run cannot go on (its limit, a quit).
  bool Wait(double seconds) {
    double before = Now();
    ctx_.Advance(seconds);
    if (Now() <= before) ended_ = true;
    return Going();
  }
  bool WaitFor(const std::function<bool()>& ready, double seconds) {
    double until = Now() + seconds;
    while (!ready()) {
      if (Now() >= until || !Wait(0.1)) return ready();
    }
    return true;
  }
  // A command as a script line says it; false (with the reason kept) when it did not do it.
  bool Do(const std::string& line) {
    auto words = engine::SplitScriptLine(line);
    const engine::ScriptCommand* c = engine::ScriptCommands::Find(words.front());
    const uint64_t frame = ctx_.engine().clock().frame;
    why_ = c ? (*c)(ctx_, std::vector<std::string>(words.begin() + 1, words.end())) : "no command";
    // Every command but `ads` runs frames, unless it failed at once; none runs even when
    // asked for one: the run is at its limit.
    if (words.front() != "ads" && ctx_.engine().clock().frame == frame) {
      ctx_.AdvanceFrames(1);
      if (ctx_.engine().clock().frame == frame) ended_ = true;
    }
    return why_.empty();
  }
  // A step the player cannot do without: a miss means the game is not what a player sees.
  bool Must(const std::string& line) {
    if (Do(line)) return true;
    Fail(line + ": " + why_);
    return false;
  }
  void Fail(const std::string& why) {
    // A run cut short by its limit or a quit is no failure of the player's.
    if (failed_ || ended_ || engine::Application::quitRequested()) return;
    failed_ = true;
    Note("gave up: " + why);
    if (runner_)
      runner_->Fail("autoplay: " + why);
    else
      ctx_.Stop();
  }
  // A click as a player makes it: once the button is there and nothing covers it (a panel
  // still sliding in, a full-screen ad), within a minute, or the player gives up.
  // An optional click (a button the game may take away itself, as the engine button a
  // hand-over presses) gives up quietly once the button has gone.
  bool Click(const std::string& path, double patience = 60, bool optional = false) {
    double until = Now() + patience;
    std::string last = "it never came up";
    while (Going()) {
      if (optional && !Clickable(path)) return false;
      if (Clickable(path)) {
        Do("click? " + path);
        std::optional<engine::ClickResult> r = engine::EventSystem::lastQueuedClickResult();
        if (!r || *r == engine::ClickResult::kClicked) return true;
        last = *r == engine::ClickResult::kBlocked ? "it was covered by " + Coverer(path)
                                                   : "it was not interactable";
        Dismiss();  // a panel that came up meanwhile (the rating prompt once the ad's loading panel goes)
      }
      if (Now() >= until || !Wait(0.1)) break;
    }
    if (Going()) Fail("click " + path + ": " + last + " (on screen: " + OnScreen() + ")");
    return false;
  }
  bool Active(const std::string& path) {
    GameObject* go = GameObject::FindIncludingInactive(path);
    return go && go->activeInHierarchy();
  }
  bool Clickable(const std::string& path) {
    GameObject* go = GameObject::FindIncludingInactive(path);
    if (!go || !go->activeInHierarchy()) return false;
    auto* s = go->GetComponent<engine::Selectable>();
    return s && s->IsInteractable();
  }
  std::string Text(const std::string& path) {
    GameObject* go = GameObject::FindIncludingInactive(path);
    if (!go) return {};
    const engine::Text* t = go->GetComponent<engine::Text>();
    if (!t) t = go->GetComponentInChildren<engine::Text>(true);
    return t ? t->text() : std::string();
  }
  // What is drawn over the centre of the widget at `path`, for a give-up message.
  std::string Coverer(const std::string& path) {
    GameObject* go = GameObject::FindIncludingInactive(path);
    for (const engine::UiDrawItem& item : engine::EventSystem::BuildDrawList()) {
      if (item.graphic->gameObject() != go) continue;
      engine::Vector2 c{(item.corners[0].x + item.corners[2].x) / 2,
                        (item.corners[0].y + item.corners[2].y) / 2};
      for (engine::Graphic* g : engine::EventSystem::RaycastAll(c)) {
        std::string name;
        for (engine::Transform* t = g->gameObject()->transform(); t; t = t->parent())
          name = t->gameObject()->name() + (name.empty() ? "" : "/" + name);
        return "\"" + name + "\"";
      }
    }
    return "something";
  }
  // The panels up now, for a give-up message.
  std::string OnScreen() {
    std::string out;
    for (const char* root : {"Canvas", "OverlayCanvas"})
      if (GameObject* go = GameObject::FindIncludingInactive(root))
        for (engine::Transform* child : go->transform()->children())
          if (child->gameObject()->activeInHierarchy())
            out += (out.empty() ? "" : ", ") + std::string(root) + "/" + child->gameObject()->name();
    for (GameObject* go : engine::SceneManager::GetActiveScene()->rootObjects())
      if (go->activeInHierarchy() && go->name() != "Canvas" && go->name() != "OverlayCanvas")
        out += ", " + go->name();
    return out;
  }
  std::string Scene() { return engine::SceneManager::GetActiveScene()->name(); }
  void Record(engine::json::Object fields) { ctx_.engine().trace().Record("autoplay", std::move(fields)); }
  void Note(const std::string& text) { Record({{"event", "note"}, {"text", "autoplay: " + text}}); }

  // Panels that may come up over any screen; each has its own way out.
  void Dismiss() {
    static const char* const kWaysOut[][2] = {
        {"OverlayCanvas/RateUsController/RateUsPrompt",
         "OverlayCanvas/RateUsController/RateUsPrompt/Box/LaterBtn"},
        {"Canvas/TruckUnlockPanel", "Canvas/TruckUnlockPanel/Box/NoThanksUnlockPanel"},
        {"Canvas/ModeUnlockPanel", "Canvas/ModeUnlockPanel/Box/ModeUnlockPanelOff"},
        {"Canvas/SkippedPopUp", "Canvas/SkippedPopUp/Box/OkBtn"},
    };
    for (auto& w : kWaysOut)
      if (Active(w[0]) && Clickable(w[1])) Do(std::string("click? ") + w[1]);
  }

  // ---- the main menu and the garage --------------------------------------------------------

  void MenuOrGarage() {
    Dismiss();
    // The daily prize can come up over the privacy question (on the wall clock of a window):
    // the panel on top first.
    if (Active("Canvas/PrivacyPanel") && !Active("Canvas/DailyRewardPanel")) {
      Click("Canvas/PrivacyPanel/Box/Accept");
      WaitFor([&] { return !Active("Canvas/PrivacyPanel"); }, 3);
      return;
    }
    if (Active("Canvas/DailyRewardPanel")) {
      if (Text("Canvas/DailyRewardPanel/Box/Claim") == "Claim" &&
          Clickable("Canvas/DailyRewardPanel/Box/Claim")) {
        Click("Canvas/DailyRewardPanel/Box/Claim");
        Wait(0.5);
      }
      if (Active("Canvas/DailyRewardPanel")) Click("Canvas/DailyRewardPanel/Box/Close");
      return;
    }
    if (Active("Canvas/MainMenuPanel") && !Active("Canvas/GaragePanel")) {
      if (policy_.claimDaily && !askedDaily_ && Clickable("Canvas/MainMenuPanel/DailyReward")) {
        askedDaily_ = true;
        Click("Canvas/MainMenuPanel/DailyReward");
        WaitFor([&] { return Active("Canvas/DailyRewardPanel"); }, 3);
        return;
      }
      if (Clickable("Canvas/MainMenuPanel/Play")) {
        Click("Canvas/MainMenuPanel/Play");
        Wait(0.3);
      } else {
        Wait(0.2);
      }
      return;
    }
    if (Active("Canvas/GaragePanel")) {
      Garage();
      return;
    }
    Wait(0.2);
  }

  int Balance() { return ToInt(Text("Canvas/GaragePanel/Coins/Text")); }
  int ShownTruck() {
    std::string c = Text("Canvas/GaragePanel/TruckUI/Counter");  // "3 / 10"
    return ToInt(c);
  }
  bool ShowTruck(int k) {
    // The garage can move on to the tanker shelf by itself (coming from the results with a
    // truck to pick), even between two clicks of an arrow: the shelf is what to play from then.
    const std::string shelf = "Canvas/GaragePanel/TankerUI";
    double until = Now() + 60;
    while (Going() && ShownTruck() != k) {
      if (Active(shelf)) return false;
      std::string arrow =
          ShownTruck() < k ? "Canvas/GaragePanel/TruckUI/Right" : "Canvas/GaragePanel/TruckUI/Left";
      if (Now() >= until) {
        Fail("click " + arrow + ": the garage never showed truck " + std::to_string(k) +
             " (on screen: " + OnScreen() + ")");
        return false;
      }
      std::optional<engine::ClickResult> r;
      if (Clickable(arrow)) {
        Do("click? " + arrow);
        r = engine::EventSystem::lastQueuedClickResult();
        if (!r || *r == engine::ClickResult::kClicked) continue;
      }
      Dismiss();  // a panel that came up meanwhile; a full-screen ad goes by itself
      if (!Wait(0.1)) break;
    }
    return ShownTruck() == k;
  }
  bool TruckLocked() { return Active("Canvas/GaragePanel/TruckUI/Lock"); }

  void Garage() {
    const std::string ui = "Canvas/GaragePanel/TruckUI/";
    if (!tankersSeen_ && !Active("Canvas/GaragePanel/TankerUI")) nextPrice_ = INT_MAX;
    if (Active("Canvas/GaragePanel/TankerUI")) {
      // The tanker shelf (over the trucks): buy and pick there, then play.
      if (!tankersSeen_) {
        tankersSeen_ = true;
        Tankers();
      }
      return PlayFromGarage();
    }
    // The owned trucks and the cheapest one the balance buys, in garage order.
    int best = 0;
    for (int k = 1; k <= kCoinTrucks + 2 && Going(); ++k) {
      if (!ShowTruck(k)) return;
      if (TruckLocked() && policy_.buy && k <= kCoinTrucks && !boughtThisVisit_) {
        int price = ToInt(Text(ui + "Price/Text"));
        if (Active(ui + "GetItNow") && price > 0) nextPrice_ = std::min(nextPrice_, price);
        if (Active(ui + "GetItNow") && price > 0 && price <= Balance()) {
          Click(ui + "GetItNow");
          Click(ui + "UnlockDialog/BuyCoins");
          Wait(5.3);  // the unlock's celebration
          boughtThisVisit_ = true;
          Bought("truck", k, price);
        } else if (Active(ui + "UnlockDialog")) {
          Click(ui + "UnlockDialog/NoThanks");
        } else if (!Active(ui + "GetItNow") && policy_.watchAds && Clickable(ui + "WatchVideo")) {
          // A truck that videos unlock: one video a visit, so the career pays for it over time.
          boughtThisVisit_ = true;
          Click(ui + "WatchVideo");
          WaitFor([&] { return !TruckLocked(); }, 3);
          Wait(0.5);
          if (!TruckLocked()) {
            Wait(5);
            Bought("truck", k, 0);
          }
        }
      }
      if (!TruckLocked()) best = k;
    }
    if (best == 0 || !ShowTruck(best)) return Fail("no truck of the garage is owned");
    if (!tankersSeen_ && Clickable(ui + "Select")) {
      Click(ui + "Select");  // on to the tankers, which then play
      Wait(0.2);
      return;
    }
    PlayFromGarage();
  }

  void PlayFromGarage() {
    boughtThisVisit_ = false;
    tankersSeen_ = false;
    if (!Going()) return;
    Click("Canvas/GaragePanel/Play");
    Wait(0.3);
  }

  void Tankers() {
    const std::string shelf = "Canvas/GaragePanel/TankerUI/";
    int best = 1;
    for (int k = 1; k <= kCoinTankers + 1 && Going(); ++k) {
      std::string t = shelf + "Tankers/Tanker" + std::to_string(k);
      if (!Clickable(t)) continue;
      Click(t);
      if (Active(t + "/Lock") && k <= kCoinTankers && Active(shelf + "BuyCoins")) {
        int price = ToInt(Text(shelf + "BuyCoins"));
        int balance = ToInt(Text("Canvas/GaragePanel/Coins/Text"));
        if (price > 0) nextPrice_ = std::min(nextPrice_, price);
        if (price > 0 && price <= balance) {
          Click(shelf + "BuyCoins");
          Wait(5.3);
          Bought("tanker", k, price);
        }
      }
      if (!Active(t + "/Lock")) best = k;
    }
    Click(shelf + "Tankers/Tanker" + std::to_string(best));
    if (Clickable(shelf + "Select")) Click(shelf + "Select");
  }

  void Bought(const char* what, int k, int price) {
    ++bought_;
    spent_ += price;
    char line[160];
    if (price > 0)
      std::snprintf(line, sizeof line, "autoplay: bought %s %d for %d coins, %d left", what, k, price,
                    Pref("TotalEarning"));
    else
      std::snprintf(line, sizeof line, "autoplay: unlocked %s %d by video", what, k);
    Record({{"event", "buy"}, {"vehicle", what}, {"number", k}, {"price", price}, {"text", line}});
  }

  // ---- modes and levels --------------------------------------------------------------------

  bool MissionDone() {
    return Pref("checkAllLevelsComplete") == 1 || (!policy_.wholeCareer && missionPlayed_ > 0);
  }
  bool ParkingDone() {
    return Pref("checkAllLevelsCompleteParking") == 1 || (!policy_.wholeCareer && parkingPlayed_ > 0);
  }

  void Modes() {
    if (!MissionDone() && !missionStuck_) {
      Click("Canvas/Content/Mode1");
    } else if (!ParkingDone() && !parkingStuck_) {
      Click("Canvas/Content/Mode3");
    } else if (policy_.freeRoamSeconds > 0 && !roamed_ && Clickable("Canvas/Content/Mode2")) {
      Click("Canvas/Content/Mode2");
    } else {
      done_ = true;
      return;
    }
    Wait(0.3);
  }

  void Levels(int mode) {
    const bool mission = mode == 0;
    if ((mission && (MissionDone() || missionStuck_)) || (!mission && (ParkingDone() || parkingStuck_))) {
      Click("Canvas/Back");
      Wait(0.3);
      return;
    }
    int frontier = Pref(mission ? "UnLockLevel" : "UnLockLevelParking", 1);
    std::string button = "Canvas/Content/Levels/Level" + std::to_string(frontier);
    if (!WaitFor([&] { return Clickable(button); }, 3)) return Fail(button + " cannot be picked");
    Click(button);
    WaitFor([&] { return Scene() != (mission ? "LevelSelection" : "LevelSelectionParking"); }, 15);
  }

  // ---- the driving run ---------------------------------------------------------------------

  void Drive() {
    const int mode = Pref("Mode");
    if (mode == 1) return Roam();
    const int level = Pref("CurrentLevel", 1);
    const std::string scene = Scene();
    const int loads = sceneLoads_;
    const bool freeModeMission = mode == 0 && Pref("FreeModetoMission") == 1;
    levelAdsAtStart_ = adsStartOfRun_;
    timeLeft_ = -1;
    // The opening (a cutscene, the countdown) hands the controls over; where the engine is the
    // player's to start, its button shows.
    auto here = [&] { return Scene() == scene && sceneLoads_ == loads; };
    // The player's turn: the controls shown and no cutscene playing (its Skip button is up
    // while one plays).
    auto controls = [&] { return Active("Canvas/HUD/Controls") && !Active("Canvas/SkipBtn"); };
    // The clock as the HUD shows it (it stops with a completion); Parking has none.
    auto clock = [&] {
      if (Active("Canvas/HUD/Timer")) timeLeft_ = Seconds(Text("Canvas/HUD/Timer/TimeText"));
    };
    // The controls back for good: one cutscene can follow another at once.
    auto handOver = [&](double seconds) {
      double until = Now() + seconds;
      while (Going()) {
        bool on = WaitFor(
            [&] {
              if (!here()) return true;
              clock();
              if (!policy_.watchCutscenes && Clickable("Canvas/SkipBtn")) Do("click? Canvas/SkipBtn");
              return controls();
            },
            std::max(0.1, until - Now()));
        if (!on || !here()) return on;
        Wait(0.5);
        if (controls() || !here()) return true;
      }
      return false;
    };
    const std::string engineBtn = "Canvas/HUD/EngineGroup/EngineBtn";
    if (!handOver(120) && here()) return Leave("the controls never came on");
    if (!here() || !Going()) return;
    if (Clickable(engineBtn)) Click(engineBtn, 60, /*optional=*/true);
    if (policy_.takeFreeCash && policy_.watchAds && Clickable("Canvas/HUD/FreeCashBtn")) {
      Click("Canvas/HUD/FreeCashBtn");
      if (Clickable("Canvas/HUD/FreeCashPanel/Box/Watch")) Click("Canvas/HUD/FreeCashPanel/Box/Watch");
      if (!WaitFor([&] { return !Active("Canvas/HUD/FreeCashPanel"); }, 60) &&
          Clickable("Canvas/HUD/FreeCashPanel/Box/NoThanks"))
        Click("Canvas/HUD/FreeCashPanel/Box/NoThanks");
      if (!Active("Canvas/HUD/FreeCashPanel")) ++freeCash_;
    }
    // One drive per task: a cutscene between them (the next task, a refuelling stop) takes
    // the controls and gives them back.
    for (int leg = 0; leg < 6 && here() && Going(); ++leg) {
      // The truck is the driver's once the opening has put it on the road.
      for (int i = 0; i < 40 && here() && Going(); ++i) {
        lastDrive_ = Do("autodrive 600") ? "arrived" : why_;
        if (lastDrive_.rfind("blocked", 0) == 0 && i < 6) {
          // Traffic that waits for the truck while the truck waits for it: back off, pull out
          // round it and go again.
          Do("drive -0.6 0 1.5");
          Do(i % 2 ? "drive 0.6 0.6 1.2" : "drive 0.6 -0.6 1.2");
          continue;
        }
        if (lastDrive_ != "no vehicle to drive") break;
        if (Clickable(engineBtn)) Click(engineBtn, 60, /*optional=*/true);
        handOver(60);
      }
      clock();
      if (lastDrive_ != "arrived") {
        Note("the drive did not get there: " + lastDrive_);
        break;
      }
      if (!WaitFor([&] { return !here() || !controls(); }, 5) || !here()) break;
      if (!handOver(180) || !here()) break;
      Wait(0.5);
      if (Clickable(engineBtn)) Click(engineBtn, 60, /*optional=*/true);
    }
    // The closing, or the clock running out after a drive that did not get there.
    if (!WaitFor(
            [&] {
              if (!here()) return true;
              clock();
              return false;
            },
            300) &&
        here() && Going())
      Leave("no outcome after the drive");
    if (freeModeMission) FreeModeMissionOutcome(level, loads);
  }

  // A free-mode mission ends back in free roaming, not on the results: its line comes from
  // what the HUD stored and paid.
  void FreeModeMissionOutcome(int level, int loads) {
    WaitFor([&] { return sceneLoads_ != loads; }, 15);
    const bool completed = engine::PlayerPrefs::GetString("GameOverStatus") == "LevelCompleted";
    completed_ += completed ? 1 : 0;
    const int ads = adsShown_ - levelAdsAtStart_;
    adsStartOfRun_ = adsShown_;
    char line[256];
    std::snprintf(line, sizeof line, "Free    level %2d  %-9s  mission zone %d  coins %6d  ads %d", level,
                  completed ? "completed" : "failed", freeZone_ - 1, Pref("TotalEarning"), ads);
    Record({{"event", "level"},
            {"mode", "Free"},
            {"level", level},
            {"result", completed ? "completed" : "failed"},
            {"coins", Pref("TotalEarning")},
            {"ads", ads},
            {"text", line}});
  }

  // Drives into the next mission zone of the free world and starts its mission; false when
  // none is left to take or the zone cannot be reached.
  bool TakeFreeModeMission() {
    const auto& zones = game::content::GameplayWorld().missionZones;
    while (freeMissionsTaken_ < policy_.freeMissions && freeZone_ < static_cast<int>(zones.size()) &&
           Going()) {
      const std::string zone =
          "FreeModeMissionZone" + std::to_string(zones[static_cast<size_t>(freeZone_++)].index);
      const std::string start = "Canvas/HUD/FreeModeMissionPanelNew/StartBtn";
      // Free roaming lays out its zones once the truck is on the road.
      WaitFor([&] { return GameObject::Find(zone) != nullptr; }, 5);
      bool arrived = false;
      for (int i = 0; i < 6 && !arrived && Going(); ++i) {
        arrived = Do("autodrive " + zone + " 300");
        if (!arrived &&
            (why_.find("blocked") != std::string::npos || why_.find("stuck") != std::string::npos))
          Do("drive -0.6 0 1.5");
        else if (!arrived)
          break;
      }
      if (!arrived || !WaitFor([&] { return Clickable(start); }, 3)) {
        Note("mission zone " + zone + " not reached: " + why_);
        continue;
      }
      const int loads = sceneLoads_;
      Click(start);
      ++freeMissionsTaken_;
      WaitFor([&] { return sceneLoads_ != loads; }, 15);
      return true;
    }
    return false;
  }

  // The HUD's pause button; a top banner can cover its centre, so a player taps the edge of
  // it that shows (the button's lower edge, 40 units above its bottom).
  void PressPause() {
    const std::string pause = "Canvas/HUD/PauseBtn";
    if (!WaitFor([&] { return Clickable(pause); }, 3)) return;
    Do("click? " + pause);
    std::optional<engine::ClickResult> r = engine::EventSystem::lastQueuedClickResult();
    if (r && *r != engine::ClickResult::kClicked) Do("touch 90 945");
  }

  // Out of a run that has no outcome coming: the pause menu's Home.
  void Leave(const std::string& why) {
    Note(why + " (" + lastDrive_ + "); back to the menu");
    PressPause();
    if (!WaitFor([&] { return Clickable("Canvas/HUD/PauseMenu/Box/Home"); }, 2)) return Fail(why);
    Click("Canvas/HUD/PauseMenu/Box/Home");
    WaitFor([&] { return Scene() == "Vehicle Selection"; }, 15);
    if (Pref("Mode") == 0)
      missionStuck_ = true;
    else
      parkingStuck_ = true;
  }

  void Roam() {
    const std::string scene = Scene();
    WaitFor([&] { return Active("Canvas/HUD/Controls"); }, 20);
    // The main loop plays the mission's level, and the game brings the truck back here.
    if (TakeFreeModeMission()) return;
    double until = Now() + policy_.freeRoamSeconds;
    int cards = HuntCards(ctx_, until);
    // Round the block: the wheel turned a little, then straight on.
    for (int i = 0; Now() < until && Going() && Scene() == scene; ++i)
      Do(i % 2 ? "drive 0.6 0.3 2" : "drive 0.8 0 3");
    roamed_ = true;
    char line[160];
    std::snprintf(line, sizeof line, "autoplay: Free mode roamed %.0f s, %d cards collected, coins %d",
                  policy_.freeRoamSeconds, cards, Pref("TotalEarning"));
    Record({{"event", "freeroam"}, {"seconds", policy_.freeRoamSeconds}, {"cards", cards}, {"text", line}});
    if (Scene() == scene) {
      PressPause();
      if (WaitFor([&] { return Clickable("Canvas/HUD/PauseMenu/Box/Home"); }, 2))
        Click("Canvas/HUD/PauseMenu/Box/Home");
      WaitFor([&] { return Scene() != scene; }, 15);
    }
  }

  // ---- the results -------------------------------------------------------------------------

  void Results() {
    const std::string box = "Canvas/Content/";
    const int mode = Pref("Mode");
    const int level = Pref("CurrentLevel", 1);
    const bool completed = engine::PlayerPrefs::GetString("GameOverStatus", "") == "LevelCompleted";
    const int earning = Pref("LevelEarning");
    const int stars = Pref("Stars");
    const int timeLeft = timeLeft_;
    bool doubled = false;
    if (completed) {
      // The net count-up first, as a player watches it.
      Wait(0.3 + earning / 1000.0);
      Dismiss();
      const std::string offer = box + "levelComplete/WatchVideoButton",
                        no = box + "levelComplete/NoThanksWatchVideo";
      if (policy_.takeDouble && Clickable(offer)) {
        Click(offer);
        WaitFor([&] { return !Active(no) || !Going(); }, 60);
        doubled = !Active(no);
        if (!doubled) {
          Dismiss();
          if (Clickable(no)) Click(no);
        }
      } else if (Clickable(no)) {
        Click(no);
      }
    }
    if (!WaitFor(
            [&] {
              Dismiss();
              return Active(box + "BtnsParent");
            },
            60))
      return Fail("the results never offered their buttons");
    Wait(0.2);
    Dismiss();
    if (mode == 0)
      ++missionPlayed_;
    else
      ++parkingPlayed_;
    int& attempts = mode == 0 ? missionAttempts_ : parkingAttempts_;
    std::string outcome = completed ? "completed" : "failed";
    bool skip = false, retry = false;
    if (completed) {
      attempts = 0;
      completed_ += 1;
    } else if (attempts < policy_.retries) {
      ++attempts;
      retry = true;
    } else if (policy_.watchAds && Clickable(box + "levelFailed/watchVideoSkipedBtn")) {
      skip = true;
    }
    const int ads = adsShown_ - levelAdsAtStart_;
    adsStartOfRun_ = adsShown_;
    char line[256];
    char left[16] = "   -";
    if (timeLeft >= 0) std::snprintf(left, sizeof left, "%3d s", timeLeft);
    std::snprintf(line, sizeof line, "%-7s level %2d  %-9s stars %d  time left %s  coins %6d  ads %d%s",
                  mode == 0 ? "Mission" : "Parking", level, outcome.c_str(), completed ? stars : 0, left,
                  Pref("TotalEarning"), ads, doubled ? "  (doubled reward)" : "");
    Record({{"event", "level"},
            {"mode", mode == 0 ? "Mission" : "Parking"},
            {"level", level},
            {"result", outcome},
            {"stars", completed ? stars : 0},
            {"timeLeft", timeLeft},
            {"earning", earning},
            {"doubled", doubled},
            {"coins", Pref("TotalEarning")},
            {"ads", ads},
            {"text", line}});
    if (completed && !policy_.wholeCareer) {
      Click(box + "BtnsParent/HomeBtn");  // the short tour plays one level of each mode
    } else if (completed && policy_.buy && Pref("TotalEarning") >= nextPrice_ &&
               level < (mode == 0 ? 20 : 10)) {
      // Enough for the next vehicle on the garage's shelf: by the garage, then on.
      Click(box + "BtnsParent/GarageBtn");
    } else if (completed) {
      Click(box + "BtnsParent/NextBtn");
    } else if (retry) {
      Click(box + "BtnsParent/RestartBtn");
    } else if (skip) {
      attempts = 0;
      Click(box + "levelFailed/watchVideoSkipedBtn");
      if (WaitFor(
              [&] {
                return Clickable(box + "BtnsParent/NextBtn") && Active(box + "levelFailed/levelSkipedText");
              },
              60)) {
        ++skipped_;
        Record({{"event", "skip"},
                {"mode", mode == 0 ? "Mission" : "Parking"},
                {"level", level},
                {"text", "autoplay: skipped " + std::string(mode == 0 ? "Mission" : "Parking") + " level " +
                             std::to_string(level) + " by video"}});
        Dismiss();
        Click(box + "BtnsParent/NextBtn");
      } else {
        Click(box + "BtnsParent/HomeBtn");
        (mode == 0 ? missionStuck_ : parkingStuck_) = true;
      }
    } else {
      Note(std::string(mode == 0 ? "Mission" : "Parking") + " level " + std::to_string(level) +
           " cannot be passed; this mode stops here");
      (mode == 0 ? missionStuck_ : parkingStuck_) = true;
      Click(box + "BtnsParent/HomeBtn");
    }
    WaitFor([&] { return Scene() != "Game Over"; }, 15);
  }

  void Summary() {
    const int missions = Pref("checkAllLevelsComplete") ? kMissionLevels : Pref("UnLockLevel", 1) - 1;
    const int parking =
        Pref("checkAllLevelsCompleteParking") ? kParkingLevels : Pref("UnLockLevelParking", 1) - 1;
    int stars = 0;
    for (int i = 0; i < kMissionLevels; ++i)
      stars += Pref(("LevelStar" + std::to_string(i)).c_str(), -1) + 1;
    for (int i = 0; i < kParkingLevels; ++i)
      stars += Pref(("LevelStarParking" + std::to_string(i)).c_str(), -1) + 1;
    char line[400];
    std::snprintf(
        line, sizeof line,
        "autoplay: %s after %.1f s: Mission %d/%d, Parking %d/%d passed, %d runs completed, %d skipped, "
        "%d stars, %d vehicles bought for %d coins, %d free-cash videos, coins %d, ads shown %d%s",
        done_     ? "career done"
        : failed_ ? "stopped"
                  : "run ended",
        Now(), missions, kMissionLevels, parking, kParkingLevels, completed_, skipped_, stars, bought_,
        spent_, freeCash_, Pref("TotalEarning"), adsShown_,
        missionStuck_ || parkingStuck_ ? " (some levels could not be played)" : "");
    Record({{"event", "summary"},
            {"done", done_},
            {"mission", missions},
            {"parking", parking},
            {"completed", completed_},
            {"skipped", skipped_},
            {"stars", stars},
            {"bought", bought_},
            {"spent", spent_},
            {"coins", Pref("TotalEarning")},
            {"ads", adsShown_},
            {"text", line}});
  }

  engine::ScriptContext& ctx_;
  AutoplayPolicy policy_;
  Runner* runner_;
  std::string why_, lastDrive_;
  bool done_ = false, failed_ = false, ended_ = false, askedDaily_ = false, roamed_ = false;
  bool boughtThisVisit_ = false, tankersSeen_ = false, missionStuck_ = false, parkingStuck_ = false;
  int nextPrice_ = 0;  // the cheapest locked vehicle the garage showed (0: not looked yet)
  int timeLeft_ = -1, sameScene_ = 0, adsShown_ = 0, adsStartOfRun_ = 0, levelAdsAtStart_ = 0;
  int missionPlayed_ = 0, parkingPlayed_ = 0, missionAttempts_ = 0, parkingAttempts_ = 0;
  int completed_ = 0, skipped_ = 0, bought_ = 0, spent_ = 0, freeCash_ = 0;
  int sceneLoads_ = 0, freeZone_ = 0, freeMissionsTaken_ = 0;
};

}  // namespace

void PlayAutoplay(engine::ScriptContext& ctx, const AutoplayPolicy& policy) {
  Player(ctx, policy).Play();
}

namespace {
// The runner's --autoplay plays through this; the policy words were checked with the options.
const bool kRegistered = [] {
  engine::ScriptCommands::SetAutoplay([](engine::ScriptContext& ctx) {
    AutoplayPolicy policy;
    std::string error;
    if (auto* runner = dynamic_cast<Runner*>(&ctx))
      AutoplayPolicy::Parse(runner->options().autoplayPolicy, policy, error);
    PlayAutoplay(ctx, policy);
  });
  return true;
}();
}  // namespace

}  // namespace app
