// What the truck touches: obstacles, traffic, timer pickups, checkpoints and the finish,
// drop-off zones; and the driving buttons.
#include <gtest/gtest.h>

#include "engine/physics/joint.h"
#include "kit/vehicle/FollowCamera.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "game/run/CarAITrigger.h"
#include "game/run/OnHit.h"
#include "game/run/TrunLeftRightScript.h"
#include "game/run/ArrowManager.h"
#include "game/run/FadeInFadeOutManager.h"
#include "game/run/finishpoint.h"
#include "game/state/SoundManager.h"
#include "kit/vehicle/VehicleController.h"
#include "run_fixture.h"

namespace runtest {
namespace {

using game::RunPhase;

// Drives the truck's event handlers directly with tagged objects and checks how the HUD, the phase
// and the stored values respond. Collided and TriggerEntered choose their reaction by the object's
// tag, so most tests need no real contact; two place a ground zone or an obstacle on the road and
// drive into it. Delayed effects are checked just before and just after they are due. Further
// tests cover the buttons, the stored choices and the tankers set up at launch. Level() must be
// changed before the launch and is put back afterwards.
GameObject* Tagged(const std::string& tag) {
  GameObject* go = GameObject::Create("Thing");
  go->tag(tag);
  return go;
}

TEST(VehicleEvents, FiveObstacleHitsFailFromLevelFourOnOneSecondLater) {
  // Levels 2 and 4 lie on either side of the limit, so the same five hits give both results.
  for (int level : {2, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", level}});
    run.UntilDriving();
    // Each hit uses a new object, since an obstacle loses its tag when it is first struck. Four
    // hits at 0.2 each leave 1 - 0.8 = 0.2.
    for (int hit = 1; hit <= 4; ++hit) run.player()->Collided(Tagged("Hurdle"));
    EXPECT_NEAR(run.ui()->_FreeModeHealthBar->fillAmount(), 0.2f, 1e-4);
    // Longer than the one-second delay, which shows that four hits have not started a failure.
    run.Seconds(2);
    EXPECT_EQ(run.ui()->phase(), RunPhase::kCountdown);
    GameObject* fifth = Tagged("Hurdle");
    run.player()->Collided(fifth);
    EXPECT_EQ(fifth->tag(), "Untagged") << "an obstacle counts once";
    // The failure is due one second after the fifth hit: not yet at 0.95 s, there at 1.05 s.
    run.Seconds(0.95);
    EXPECT_EQ(run.ui()->phase(), RunPhase::kCountdown);
    run.Seconds(0.1);
    if (level == 2) {
      EXPECT_EQ(run.ui()->phase(), RunPhase::kCountdown);
      EXPECT_NEAR(run.ui()->_FreeModeHealthBar->fillAmount(), 0.2f, 1e-4) << "the bar stays where it was";
    } else {
      EXPECT_EQ(run.ui()->phase(), RunPhase::kFailPending);
      EXPECT_FALSE(run.ui()->controls[0]->activeSelf());
    }
  }
}

TEST(VehicleEvents, TrafficHitsEmptyTheBarThenShowTheDamageWithoutFailing) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 6}});
  run.UntilDriving();
  // Seven hits use up the bar without the panel; only the eighth, which finds it empty, shows the
  // damage.
  for (int hit = 1; hit <= 7; ++hit) {
    run.player()->Collided(Tagged("TrafficCar"));
    EXPECT_FALSE(run.ui()->damagePanel->activeSelf()) << "hit " << hit;
  }
  EXPECT_EQ(run.ui()->_busHealthBar->fillAmount(), 0);
  EXPECT_EQ(run.player()->trafficHitCount, 7);
  run.player()->Collided(Tagged("TrafficCar"));
  EXPECT_TRUE(run.ui()->damagePanel->activeSelf());
  // The count stops at seven, while the phone still vibrates for the eighth hit, hence eight
  // entries in the trace.
  EXPECT_EQ(run.player()->trafficHitCount, 7);
  run.Seconds(3);
  EXPECT_EQ(run.ui()->phase(), RunPhase::kCountdown);
  EXPECT_EQ(run.engine().trace().Select("vibrate").size(), 8u);
}

TEST(VehicleEvents, TimerPickupsAddSixtySecondsThreeSecondsAfterTheTouch) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 3}});
  run.UntilDriving();
  game::UIManager* ui = run.ui();
  ui->isPause = true;  // hold the clock to read the pickups alone
  float before = ui->mytime;
  run.player()->TriggerEntered(Tagged("Timer"));
  // 2.9 s and 3.1 s bracket the three-second delay.
  run.Seconds(2.9);
  EXPECT_FLOAT_EQ(ui->mytime, before);
  run.Seconds(0.2);
  EXPECT_FLOAT_EQ(ui->mytime, before + 60);
  run.player()->TriggerEntered(Tagged("Timer"));
  run.Seconds(1);
  // Touched while the pickup before it is still waiting. Neither may cancel the other: the total
  // is 60 + 2 * 60 = 180.
  run.player()->TriggerEntered(Tagged("Timer"));
  // Counts from the last touch, so the later of the two overlapping pickups has also landed.
  run.Seconds(3.5);
  EXPECT_FLOAT_EQ(ui->mytime, before + 180) << "each pickup adds its own minute, even while the clock flies";
}

TEST(VehicleEvents, CheckpointsShowOneAtATimeThenTheFinish) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}});
  run.UntilDriving();
  run.Seconds(1);
  auto& cps = game::levelscript::instance->LevelsCheckPoints;
  game::ArrowManager* arrow = game::ArrowManager::instance.get();
  GameObject* finish = run.gm()->finishPoint.get();
  // At each step only checkpoint i is shown and the arrow points at it; entering it brings on the
  // next, and the last one brings on the finish.
  for (size_t i = 0; i < cps.size(); ++i) {
    SCOPED_TRACE("checkpoint " + std::to_string(i + 1));
    for (size_t j = 0; j < cps.size(); ++j) EXPECT_EQ(cps[j]->activeSelf(), i == j);
    EXPECT_EQ(arrow->currentTarget.get(), cps[i].get());
    EXPECT_FALSE(finish->activeSelf());
    run.player()->TriggerEntered(cps[i].get());
  }
  EXPECT_TRUE(finish->activeSelf());
  EXPECT_EQ(arrow->currentTarget.get(), finish);
  // The second that passes gives later updates a chance to hide the finish again.
  run.Seconds(1);
  EXPECT_TRUE(finish->activeSelf()) << "the map markers leave a finish the chain reached";
}

TEST(VehicleEvents, ALevelWithoutCheckpointsKeepsItsFinish) {
  Level() = {};
  // With no chain to reveal it, the finish has to stay on from the start.
  Level().checkpointsZ.clear();
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 9}});
  run.UntilDriving();
  run.Seconds(1.5);
  EXPECT_TRUE(run.gm()->finishPoint->activeSelf());
  Level() = {};
}

TEST(VehicleEvents, TheFinishMovesOntoFPosExceptInLevelsSixAndEleven) {
  struct Case {
    game::GameMode mode;
    int level;
    bool moves;
  } cases[] = {{game::GameMode::Mission, 1, true},  {game::GameMode::Mission, 6, false},
               {game::GameMode::Mission, 11, false}, {game::GameMode::Mission, 12, true},
               {game::GameMode::Parking, 6, true},   {game::GameMode::Free, 1, false}};
  for (auto c : cases) EXPECT_EQ(game::finishpoint::MovesToFPos(c.mode, c.level), c.moves) << c.level;
  for (int level : {6, 7}) {
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", level}});
    float z = run.gm()->finishPoint->transform()->position().z;
    // Right after the launch level 6 still stands 30 short of the mark while level 7 is already on
    // it; a second later both are there.
    EXPECT_FLOAT_EQ(z, level == 6 ? Level().finishZ - 30 : Level().finishZ) << "level " << level;
    run.Seconds(1);
    EXPECT_FLOAT_EQ(run.gm()->finishPoint->transform()->position().z, Level().finishZ)
        << "level " << level << ": an opening without a cutscene places the finish as level 6's would";
  }
}

TEST(VehicleEvents, CrossingTheFinishTwiceCountsOnce) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 2}});
  run.UntilDriving();
  GameObject* finish = run.gm()->finishPoint.get();
  run.player()->TriggerEntered(finish);
  EXPECT_FALSE(finish->activeSelf());
  EXPECT_TRUE(run.player()->finishlineCross);
  EXPECT_EQ(run.ui()->phase(), RunPhase::kComplete);
  // Calls the handler again although the finish is already switched off, as a second contact in
  // the same moment would.
  run.player()->TriggerEntered(finish);
  run.Seconds(4);
  EXPECT_EQ(run.Loads("Game Over"), 1);
}

TEST(VehicleEvents, TheGroundFailsTheRunAndTakesTheTruck) {
  Level() = {};
  // Must be set before the launch, which builds the road from it.
  Level().groundZonesZ = {30};
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 5}});
  run.UntilDriving();
  // Drives in short steps and stops as soon as the phase changes; the limit of 20 keeps a truck
  // that never arrives from looping forever, and the assertion below then fails.
  for (int i = 0; i < 20 && run.ui()->phase() == RunPhase::kCountdown; ++i) ASSERT_TRUE(run.Exec("drive 1 0 0.5"));
  ASSERT_EQ(run.ui()->phase(), RunPhase::kFailPending);
  EXPECT_TRUE(run.ui()->comFailTextImage[1]->activeSelf());
  EXPECT_FALSE(run.gm()->playerPrefab->activeSelf());
  run.Seconds(2.6);
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameOverStatus"), "Crash");
  Level() = {};
}

TEST(VehicleEvents, ARealObstacleOnTheRoadCounts) {
  Level() = {};
  Level().hurdlesZ = {25};
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 5}});
  run.UntilDriving();
  // Stops at the first loss from a full bar, so the value read below is that of a single hit.
  for (int i = 0; i < 20 && run.ui()->_FreeModeHealthBar->fillAmount() == 1; ++i)
    ASSERT_TRUE(run.Exec("drive 1 0 0.5"));
  // One hit of 0.2, even if the truck goes on touching the obstacle.
  EXPECT_NEAR(run.ui()->_FreeModeHealthBar->fillAmount(), 0.8f, 1e-4);
  Level() = {};
}

TEST(VehicleEvents, TheRadioCyclesFourStationsAndOff) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}});
  run.UntilDriving();
  run.Seconds(0.1);
  // Anything that is not playing reads as "off", including a sound manager or source that does not
  // exist.
  auto radio = [&] {
    auto* sm = game::SoundManager::instance.get();
    return sm && sm->RadioAudiosource && sm->RadioAudiosource->isPlaying() ? sm->RadioAudiosource->clip()
                                                                             : std::string("off");
  };
  EXPECT_EQ(radio(), "Radio1") << "the game's own first press";
  std::vector<std::string> heard;
  // Four stations and silence make a cycle of five, so six presses go all the way round and one
  // step beyond.
  for (int press = 0; press < 6; ++press) {
    ASSERT_TRUE(run.Exec("click Canvas/HUD/Controls/Radio"));
    heard.push_back(radio());
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"Radio2", "Radio3", "Radio4", "off", "Radio1", "Radio2"}));
}

TEST(VehicleEvents, BrakeDragByModeAndSpeed) {
  struct Case {
    int mode;
    float kmh;
    // In Mission the brake adds drag at 50 km/h but not at 30; in Parking it is 2 at either speed.
    float drag;
  } cases[] = {{0, 30, 0}, {0, 50, 1}, {2, 10, 2}, {2, 60, 2}};
  for (auto c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.kmh));
    RunLaunch run({{"Mode", c.mode}, {"CurrentLevel", 1}});
    run.UntilDriving();
    auto* rb = run.ui()->currentPlayerRigidbody.get();
    // Starts from zero so that an expected 0 means the brake left the drag alone.
    rb->drag(0);
    // Velocity is per second, so km/h is divided by 3.6: 50 becomes about 13.9.
    rb->velocity(run.gm()->playerPrefab->transform()->forward() * (c.kmh / 3.6f));
    run.Frames(1);
    // Set again because the frame in between, which lets the run take in the speed, may have
    // altered it.
    rb->velocity(run.gm()->playerPrefab->transform()->forward() * (c.kmh / 3.6f));
    run.ui()->BrakeDown();
    EXPECT_FLOAT_EQ(rb->drag(), c.drag);
    run.ui()->BrakeUp();
    // Releasing gives the normal 0.05, not the zero set above.
    EXPECT_FLOAT_EQ(rb->drag(), 0.05f);
  }
}

TEST(VehicleEvents, TankerDragChangesOnlyInHardFastBends) {
  struct Case {
    float steer, kmh, before, after;
  } cases[] = {{0.5f, 60, 0.05f, 0.5f}, {-0.5f, 60, 0.05f, 0.5f}, {0.5f, 40, 0.05f, 0.05f},
               {0.3f, 80, 0.5f, 0.5f},  {0, 80, 0.5f, 0.05f},     {0.4f, 80, 0.05f, 0.05f}};
  for (auto c : cases)
    EXPECT_FLOAT_EQ(game::PlayerScript::TankerDrag(c.steer, c.kmh, c.before), c.after) << c.steer << " " << c.kmh;
}

TEST(VehicleEvents, FreeRoamingNeverStartsOnTheLastSpawnPoint) {
  std::vector<int> seen(3, 0);
  // The seed decides the random start, so the 24 launches give the same picks on every test run,
  // and both allowed points turn up among them.
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    RunLaunch run({{"Mode", 1}}, seed);
    ++seen[static_cast<size_t>(run.gm()->RandomPosNumForFreeMode)];
  }
  EXPECT_EQ(seen[2], 0);
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

TEST(VehicleEvents, StrayStoredChoicesStillStartARun) {
  // Numbers below the range become the first truck and those above it the last: 0 and -3 give 1,
  // 11 gives 10. Level 25 is likewise held at 20 and tanker 9 at 4.
  for (int vehicle : {0, 11, -3}) {
    SCOPED_TRACE("CurrentVehicle " + std::to_string(vehicle));
    RunLaunch run({{"Mode", 0},
                   {"CurrentLevel", 25},
                   {"CurrentVehicle", vehicle},
                   {"CurrentTanker", 9},
                   {"Vehicle1", 1},
                   {"Tanker1", 1}});
    run.UntilDriving();
    EXPECT_EQ(run.gm()->choices.vehicle, vehicle < 1 ? 1 : 10);
    EXPECT_EQ(run.gm()->choices.level, 20);
    EXPECT_EQ(run.gm()->choices.tanker, 4);
    EXPECT_TRUE(run.gm()->playerPrefab->activeSelf());
  }
}

TEST(VehicleEvents, HudButtonsStayClickableUnderTheFader) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}});
  run.UntilDriving();
  game::FadeInFadeOutManager::instance->FadeBoth(0.5f);
  // Just after the fade reaches black, when the fader covers the whole HUD.
  run.Seconds(0.6);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/PauseBtn"));
  EXPECT_TRUE(run.ui()->pauseMenu->activeSelf());
  EXPECT_TRUE(run.ui()->isPause);
  run.Seconds(2);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/PauseMenu/Box/Resume"));
  EXPECT_FALSE(run.ui()->isPause);
}

TEST(VehicleEvents, FreeCashPaysTheBalanceOnce) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 2}, {"TotalEarning", 1000}});
  run.UntilDriving();
  // Opens the offer and holds the run; DoFreeCash then stands for the reward itself, adding 300 to
  // the 1000 and letting the run go on.
  run.ui()->FreeCashBtn();
  EXPECT_TRUE(run.ui()->isPause);
  run.ui()->DoFreeCash();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalEarning"), 1300);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GPCoins"), 0);
  EXPECT_FALSE(run.ui()->isPause);
}

TEST(VehicleEvents, TheLevelTimerRunsFromTheControlsToTheStoredSuccess) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 3}});
  run.UntilDriving();
  run.Seconds(5);
  game::levelscript::instance->GameCompleteFun();
  // The success is stored about 3 s after the completion begins, so the timer reads 5 + 3 = 8. A
  // timer that stopped at the completion would give 5.
  run.Seconds(3.5);
  bool sent = false;
  for (auto& r : run.engine().trace().Select("analytics"))
    if (r["name"].asString().rfind("AverageTime:_Mode_MissionMode:_Level_3:_Time_8", 0) == 0) sent = true;
  EXPECT_TRUE(sent);
}

}  // namespace
}  // namespace runtest

namespace runtest {
namespace {

// The camera's distance grows with the load: 18 for the truck alone, 40 with one tanker and 50
// with two. Each case rebuilds the level, since the choice of tankers is made when the run starts.
TEST(RunSetUp, TankersByTheLevelAndTheCameraThatFitsThem) {
  struct Case {
    bool justTruck, doubleTanker;
    float distance;
    int tankers;  // switched on behind the truck
  } cases[] = {{true, false, 18, 0}, {false, false, 40, 1}, {false, true, 50, 2}};
  for (auto c : cases) {
    SCOPED_TRACE("double " + std::to_string(c.doubleTanker) + " just truck " + std::to_string(c.justTruck));
    Level() = {};
    Level().justTruck = c.justTruck;
    Level().doubleTanker = c.doubleTanker;
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 2}, {"CurrentVehicle", 3}, {"CurrentTanker", 2},
                   {"Vehicle1", 1}, {"Tanker1", 1}});
    run.UntilDriving();
    run.Seconds(0.3);
    game::PlayerScript* p = run.player();
    EXPECT_FLOAT_EQ(run.gm()->DriveCamera->distance, c.distance);
    // The first tanker is one of the truck's own, switched on, and the second is a separate
    // object, so the two are counted in different ways.
    int on = 0;
    for (auto& t : p->tankerpref) on += t && t->activeSelf();
    on += p->SpawnedTankSecond ? 1 : 0;
    EXPECT_EQ(on, c.tankers);
    if (c.tankers > 0) {
      // The stored tanker number is used directly as the index here: 2 gives element 2.
      EXPECT_EQ(p->SpawnedTank.get(), p->tankerpref[2].get());
    }
    if (c.doubleTanker) {
      auto* joint = p->SpawnedTankSecond->GetComponent<engine::Joint>();
      ASSERT_NE(joint, nullptr);
      // The second tanker is hitched to the first and not to the truck, so the three move as a
      // chain.
      EXPECT_EQ(joint->connectedBody(), p->SpawnedTank->GetComponent<engine::Rigidbody>());
    }
  }
  Level() = {};
}

}  // namespace
}  // namespace runtest

namespace runtest {
namespace {

// Sends one object of each remaining kind through the handlers in a single run, so coins and
// sounds add up from one step to the next.
TEST(VehicleEvents, CoinBoxesTurnsScriptedCarsAndScuffedObstacles) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 2}});
  run.UntilDriving();
  // Reads the trace afresh at each call and keeps only one-shot clips, so back() is the latest
  // effect and looped sounds do not get in the way.
  auto sounds = [&] {
    std::vector<std::string> clips;
    for (auto& r : run.engine().trace().Select("sound"))
      if (r["op"].asString() == "one-shot") clips.push_back(r["clip"].asString());
    return clips;
  };

  GameObject* box = Tagged("CoinsBox");
  run.player()->TriggerEntered(box);
  // The HUD needs a frame to show the new total.
  run.Frames(1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GPCoins"), 10);
  EXPECT_EQ(run.ui()->GameplayCoinsText->text(), "10");
  EXPECT_TRUE(run.ui()->CoinsAnim->activeSelf());

  for (bool left : {true, false}) {
    GameObject* turn = Tagged("TurnLeftRight");
    // The direction is set before the truck enters, because the handler picks the sound from it;
    // the sign then goes off and cannot speak twice.
    turn->AddComponent<game::TrunLeftRightScript>()->LeftTrueRightFalse = left;
    run.player()->TriggerEntered(turn);
    EXPECT_FALSE(turn->activeSelf());
    EXPECT_EQ(sounds().back(), left ? "TurnLeftSound" : "TurnRightSound");
  }

  GameObject* car = GameObject::Create("ScriptedCar");
  auto* tween = car->AddComponent<game::CarTweenScript>();
  tween->points = {{0, 0, 20}, {10, 0, 20}};
  // The path takes one second, so after 1.2 s the car should stand at its last point, x = 10.
  tween->duration = 1;
  GameObject* trigger = Tagged("CarAI");
  trigger->AddComponent<engine::BoxCollider>()->isTrigger(true);
  trigger->AddComponent<game::CarAITrigger>()->CarTweenScript = tween;
  run.player()->TriggerEntered(trigger);
  // With its collider off, the trigger cannot set the car going a second time.
  EXPECT_FALSE(trigger->GetComponent<engine::BoxCollider>()->enabled());
  run.Seconds(1.2);
  EXPECT_NEAR(car->transform()->position().x, 10, 0.1);

  GameObject* hurdle = Tagged("Hurdle");
  auto* look = hurdle->AddComponent<engine::Visual>();
  hurdle->AddComponent<game::OnHit>();
  run.player()->Collided(hurdle);
  // The struck obstacle takes the look its own OnHit component holds.
  EXPECT_EQ(look->color, hurdle->GetComponent<game::OnHit>()->AfterHitMaterial);
  EXPECT_TRUE(run.ui()->HitScreenEffect->activeSelf());
  run.Seconds(1);
  EXPECT_FALSE(run.ui()->HitScreenEffect->activeSelf()) << "the flash is brief";
}

}  // namespace
}  // namespace runtest
