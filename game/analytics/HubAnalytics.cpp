/*
 * Sends each gameplay event to GameAnalytics, AppMetrica and, where its row names one, Firebase,
 * with the wording for each back-end held in one table. A public Log method only picks an Event
 * and packs its arguments; Send then looks up the row, fills the name patterns and calls the
 * back-ends in that order. The Event value is the row's index, which a compile-time check guards.
 * The two custom single-back-end methods at the end bypass the table.
 */
#include "game/analytics/HubAnalytics.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/text.h"
#include "game/analytics/AppMatricaEvents.h"
#include "game/analytics/FirebaseHandler.h"
#include "sdk/analytics/AppMetrica.h"
#include "sdk/analytics/GameAnalytics.h"

namespace game {

std::string AnalyticsText::Integer(int n) {
  return std::to_string(n);
}

// Cuts towards zero, so 12.9 gives 12 and -3.7 gives -3. NaN gives 0, and values beyond int,
// infinities included, stop at the nearest limit.
int AnalyticsText::WholeNumber(float value) {
  if (std::isnan(value)) return 0;
  // Double holds both int limits exactly, while float would round 2147483647 up to 2147483648. The
  // limits are tested before the cast because converting an out-of-range value to int is
  // undefined.
  double truncated = std::trunc(static_cast<double>(value));
  if (truncated <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (truncated >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(truncated);
}

std::string AnalyticsText::Amount(float value) {
  return engine::FloatToText(value);
}

namespace {

// The operations of the vocabulary, in the order of the table below.
enum class Event {
  // The values count up from 0 and serve as row indexes, so a new operation needs a row at the
  // same position in kEvents.
  OpenFirst_FTUX,
  OpenFirst,
  GameStart,
  PlayerProfile,
  PlayButton,
  CharacterSelected,
  Vehicle_Selected,
  Weapon_Selected,
  GameCompleteHome,
  GameCompleteRestart,
  GameCompleteNext,
  GameFailedHome,
  GameFailedRestart,
  GamePauseHome,
  GamePauseRestart,
  GamePauseResume,
  CustomFTUXEvent,
  CustomEvent,
  SelectedLevel,
  SelectedMode,
  ModeNSelectedLevel,
  SelectedEnviornment,
  SelectedEnviornmentMode,
  SelectedEnviornmentModeLevel,
  LevelStart,
  LevelStartMode,
  LevelStartModeEnv,
  LevelComplete,
  LevelCompleteMode,
  LevelCompleteModeEnv,
  LevelFailed,
  LevelFailedMode,
  LevelFailedModeEnv,
  LevelStart_FTUX,
  LevelFailed_FTUX,
  LevelComplete_FTUX,
  TaskStart,
  TaskFailed,
  TaskSuccessful,
  ResourceSource,
  ResourceSink,
  Reward,
  AverageTime,
  AverageTimeMode,
  AverageTimeModeEnv,
};

// The kind of GameAnalytics event a row sends.
enum class GA { kDesign, kStart, kComplete, kFail, kSource, kSink };

// One row: how an operation names its event in each back-end. Names are patterns whose
// {mode}, {env}, {name}, {type}, {n}, {amount} and {t} are replaced by the arguments' texts.
struct EventForm {
  // Read only by the order check; Send finds the row by position.
  Event event;
  // Decides which GameAnalytics call is made and therefore which of the fields below are used.
  GA ga;
  const char* gaName;               // the design id, the first progression name, or the resource currency
  // Sent for progression and resource rows only; on a design row it has no effect.
  const char* gaSecond;             // the second progression name or the resource item type; null: none
  // Has an effect only on start, complete and fail rows.
  bool score;                       // the progression event carries the score
  // Each part becomes one level of nested JSON, the last one being the value. Five is the deepest
  // path a row can hold.
  std::array<const char*, 5> path;  // the AppMetrica path; unused parts are null
  const char* firebase;             // the Firebase event; null: none
};

constexpr const char* kNone = nullptr;

// Screen and button events: the same id everywhere, under "Design" in AppMetrica.
constexpr EventForm Screen(Event event, const char* id, bool firebase = true) {
  // Screen(Event::GameStart, "Game_Start") gives the design id "Game_Start", the AppMetrica JSON
  // {"Design":"Game_Start"} and the Firebase event "Game_Start". With firebase false the last one
  // is not sent. The three path parts not listed are null.
  return {event, GA::kDesign, id, kNone, false, {"Design", id}, firebase ? id : kNone};
}

// The separators differ between back-ends on purpose and must stay exactly as they are
// ("Selected_Level" + n in the AppMetrica path, no underscore before n in Firebase starts).
constexpr EventForm kEvents[] = {
    Screen(Event::OpenFirst_FTUX, "Open_First_FTUX", false),
    Screen(Event::OpenFirst, "Open_First"),
    Screen(Event::GameStart, "Game_Start"),
    Screen(Event::PlayerProfile, "Player_Profile"),
    Screen(Event::PlayButton, "Play_Button"),
    Screen(Event::CharacterSelected, "Character_Selected"),
    Screen(Event::Vehicle_Selected, "Vehicle_Selected"),
    Screen(Event::Weapon_Selected, "Weapon_Selected"),
    Screen(Event::GameCompleteHome, "Game_Complete_Home"),
    Screen(Event::GameCompleteRestart, "Game_Complete_Restart"),
    Screen(Event::GameCompleteNext, "Game_Complete_Next"),
    Screen(Event::GameFailedHome, "Game_Failed_Home"),
    Screen(Event::GameFailedRestart, "Game_Failed_Restart"),
    Screen(Event::GamePauseHome, "Game_Pause_Home"),
    Screen(Event::GamePauseRestart, "Game_Pause_Restart"),
    Screen(Event::GamePauseResume, "Game_Pause_Resume"),
    Screen(Event::CustomFTUXEvent, "{name}", false),
    Screen(Event::CustomEvent, "{name}"),

    {Event::SelectedLevel,
     GA::kDesign,
     "Selected_Level_{n}",
     kNone,
     false,
     {"Design", "Selected_Level", "{n}"},
     "Selected_Level_{n}"},
    {Event::SelectedMode,
     GA::kDesign,
     "Selected_Mode_{mode}",
     kNone,
     false,
     {"Design", "Selected_Mode", "{mode}"},
     "Selected_Mode_{mode}"},
    {Event::ModeNSelectedLevel,
     GA::kDesign,
     "Mode_{mode}_Selected_Level_{n}",
     kNone,
     false,
     {"Design", "Mode_{mode}", "Selected_Level{n}"},
     "Mode_{mode}_Selected_Level_{n}"},
    {Event::SelectedEnviornment,
     GA::kDesign,
     "Selected_Env_{env}",
     kNone,
     false,
     {"Design", "Selected_Env{env}"},
     "Selected_Env_{env}"},
    {Event::SelectedEnviornmentMode,
     GA::kDesign,
     "Selected_Env{env}_Mode_{mode}",
     kNone,
     false,
     {"Design", "Selected_Env{env}", "Mode_{mode}"},
     "Selected_Env{env}_Mode_{mode}"},
    {Event::SelectedEnviornmentModeLevel,
     GA::kDesign,
     "Mode_{mode}_Env_{env}_Selected_Level_{n}",
     kNone,
     false,
     {"Design", "Mode_{mode}", "Env{env}", "Selected_Level{n}"},
     "Mode_{mode}_Env_{env}_Selected_Level_{n}"},

    {Event::LevelStart,
     GA::kStart,
     "Start_Level_{n}",
     kNone,
     false,
     {"Progression", "Start_Level_{n}", "Start"},
     "Start_Level_{n}"},
    {Event::LevelStartMode,
     GA::kStart,
     "Mode_{mode}_Start_Level_{n}",
     kNone,
     false,
     {"Progression", "Mode_{mode}", "{mode}_Level_{n}", "Start Level{n}"},
     "Mode_{mode}_Start_Level{n}"},
    {Event::LevelStartModeEnv,
     GA::kStart,
     "Mode_{mode}_Env_{env}_Start_Level_{n}",
     kNone,
     false,
     {"Progression", "Mode_{mode}", "Env_{env}", "{env}_{mode}_Level_{n}", "Start Level{n}"},
     "Mode_{mode}_Env_{env}_Start_Level_{n}"},
    {Event::LevelComplete,
     GA::kComplete,
     "Complete_Level_{n}",
     kNone,
     true,
     {"Progression", "Complete_Level_{n}", "Complete"},
     "Complete_Level_{n}"},
    {Event::LevelCompleteMode,
     GA::kComplete,
     "Mode_{mode}_Complete_Level_{n}",
     kNone,
     true,
     {"Progression", "Mode_{mode}", "{mode}_Level_{n}", "Complete Level{n}"},
     "Mode_{mode}_Complete_Level_{n}"},
    {Event::LevelCompleteModeEnv,
     GA::kComplete,
     "Mode_{mode}_Env_{env}_Complete_Level_{n}",
     kNone,
     true,
     {"Progression", "Mode_{mode}", "Env_{env}", "{env}_{mode}_Level_{n}", "Complete Level{n}"},
     "Mode_{mode}_Env_{env}_Complete_Level_{n}"},
    {Event::LevelFailed,
     GA::kFail,
     "Failed_Level_{n}",
     kNone,
     true,
     {"Progression", "Failed_Level_{n}", "Fail"},
     "Failed_Level_{n}"},
    {Event::LevelFailedMode,
     GA::kFail,
     "Mode_{mode}_Failed_Level_{n}",
     kNone,
     true,
     {"Progression", "Mode_{mode}", "{mode}_Level_{n}", "Fail Level{n}"},
     "Mode_{mode}_Failed_Level_{n}"},
    {Event::LevelFailedModeEnv,
     GA::kFail,
     "Mode_{mode}_Env_{env}_Failed_Level_{n}",
     kNone,
     true,
     {"Progression", "Mode_{mode}", "Env_{env}", "{env}_{mode}_Level_{n}", "Fail Level{n}"},
     "Mode_{mode}_Env_{env}_Failed_Level_{n}"},

    {Event::LevelStart_FTUX,
     GA::kStart,
     "FTUX_{name}{n}",
     kNone,
     false,
     {"Progression", "Start_FTUX", "{name}", "{n}"},
     kNone},
    {Event::LevelFailed_FTUX,
     GA::kFail,
     "FTUX_{name}{n}",
     kNone,
     true,
     {"Progression", "Fail_FTUX", "{name}", "{n}"},
     "Fail_FTUX_{name}{n}"},
    {Event::LevelComplete_FTUX,
     GA::kComplete,
     "FTUX_{name}{n}",
     kNone,
     true,
     {"Progression", "Complete_FTUX", "{name}", "{n}"},
     "Complete_FTUX_{name}{n}"},

    {Event::TaskStart,
     GA::kStart,
     "{name}",
     kNone,
     false,
     {"Progression", "Task_Start", "{name}"},
     "Task_Start_{name}"},
    {Event::TaskFailed,
     GA::kFail,
     "{name}",
     "{amount}",
     false,
     {"Progression", "Task_Fail", "{name}"},
     "Task_Fail_{name}"},
    {Event::TaskSuccessful,
     GA::kComplete,
     "{name}",
     "{amount}",
     false,
     {"Progression", "Task_Complete", "{name}"},
     "Task_Complete_{name}"},

    {Event::ResourceSource,
     GA::kSource,
     "Coins",
     "{type}",
     false,
     {"Design", "Source_Coins", "{amount}"},
     "Source_Coins_{amount}"},
    {Event::ResourceSink,
     GA::kSink,
     "Coins",
     "{type}",
     false,
     {"Design", "Sink_Coins", "{amount}"},
     "Sink_Coins_{amount}"},
    {Event::Reward,
     GA::kSink,
     "VirtualCurrency",
     "{type}",
     false,
     {"ShopPurchase", "VirtualCurrency_{amount}_Reward Type_{type}_"},
     "VirtualCurrency_{amount}_Reward Type_{type}_"},

    {Event::AverageTime,
     GA::kDesign,
     "AverageTime:_Level_{n}:_Time_{t}_Sec",
     kNone,
     false,
     {"AverageTime", "AverageTime_Level_{n}", "AverageTime_{t}_Sec"},
     kNone},
    {Event::AverageTimeMode,
     GA::kDesign,
     "AverageTime:_Mode_{mode}:_Level_{n}:_Time_{t}_Sec",
     kNone,
     false,
     {"AverageTime", "{mode}", "AverageTime_{mode}_Level_{n}", "AverageTime_{t}_Sec"},
     kNone},
    {Event::AverageTimeModeEnv,
     GA::kDesign,
     "AverageTime:_Env_{env}:Mode_{mode}:_Level_{n}:_Time_{t}_Sec",
     kNone,
     false,
     {"AverageTime", "{env}", "{mode}", "AverageTime_{env}_{mode}_Level_{n}", "AverageTime_{t}_Sec"},
     kNone},
};

// Row i must carry the event with value i, and the row count must equal the last enumerator plus
// one. Together these catch a missing, repeated or swapped row while compiling.
constexpr bool InTableOrder() {
  for (size_t i = 0; i < std::size(kEvents); ++i)
    if (static_cast<size_t>(kEvents[i].event) != i) return false;
  // This names the last enumerator, so when an operation is appended to Event, this line must name
  // the new one.
  return static_cast<size_t>(Event::AverageTimeModeEnv) + 1 == std::size(kEvents);
}
// Without this guarantee Send would silently report one operation under another's names.
static_assert(InTableOrder(), "kEvents must list every Event once, in the enum's order");

// The arguments of one call; each row uses the ones its patterns name.
struct EventArgs {
  // The texts are views, so the caller's strings must stay alive until Send returns. Designated
  // initialisers have to follow the order of these fields, which is why the Log methods write mode
  // before env whatever their own parameter order. Fields not given stay empty or 0.
  std::string_view mode, env;
  std::string_view name;  // levelName, taskName, eventName
  std::string_view type;  // ItemType, rewardType
  int n = 0;
  // No pattern can name it; it reaches GameAnalytics only, as a whole number on rows with the
  // score flag.
  float score = 0;
  // Used in two forms: as text wherever a pattern has {amount}, and as the unrounded float in a
  // resource event.
  float amount = 0;  // Ammount, rewardAmount, taskScore
  int t = 0;
};

// The texts of one call's arguments, and the patterns filled with them.
class Names {
 public:
  // The numbers are turned into text once here, then the slots pair each placeholder with a view
  // of its text. The views of mode, env, name and type point at the caller's strings, so this
  // object must not outlive the call that made it.
  explicit Names(const EventArgs& a)
      : n_(AnalyticsText::Integer(a.n)),
        amount_(AnalyticsText::Amount(a.amount)),
        t_(AnalyticsText::Integer(a.t)),
        slots_{{{"mode", a.mode},
                {"env", a.env},
                {"name", a.name},
                {"type", a.type},
                {"n", n_},
                {"amount", amount_},
                {"t", t_}}} {}
  // A copy's slots would still point at the number texts inside the source object, and would
  // dangle once that was gone.
  Names(const Names&) = delete;
  Names& operator=(const Names&) = delete;

  // One pass over the pattern: the caller's texts are inserted as they are, never re-read
  // as patterns, so a mode called "{n}" stays "{n}".
  std::string Fill(std::string_view pattern) const {
    // For "Mode_{mode}_Start_Level{n}" with mode "Hard" and n 3, the first pass appends "Mode_"
    // and "Hard", the second "_Start_Level" and "3", giving "Mode_Hard_Start_Level3".
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t i = 0;
    while (i < pattern.size()) {
      size_t open = pattern.find('{', i);
      // When no opening brace is left, close becomes npos as well, so the one test below covers
      // both a finished pattern and a brace that is never closed. In either case the rest is
      // copied literally.
      size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
      if (close == std::string_view::npos) {
        out.append(pattern.substr(i));
        break;
      }
      out.append(pattern.substr(i, open - i));
      out.append(Slot(pattern.substr(open + 1, close - open - 1)));
      // Continues after the closing brace in the pattern, not in the output, which is what keeps
      // inserted text from being expanded.
      i = close + 1;
    }
    return out;
  }

 private:
  // An unknown key yields an empty text, so a misspelt placeholder disappears from the name
  // without an error; the table's compile-time check looks at order only.
  std::string_view Slot(std::string_view key) const {
    for (const auto& [k, v] : slots_)
      if (k == key) return v;
    return {};
  }

  // Must stay declared before slots_: members are initialised in declaration order, and the slots
  // take views of these strings.
  std::string n_, amount_, t_;
  // The size has to grow with the constructor's list when a placeholder is added.
  std::array<std::pair<std::string_view, std::string_view>, 7> slots_;
};

// An empty result marks a design or resource row. Send relies on that both to choose the
// GameAnalytics call and to choose the AppMetrica one.
std::optional<sdk::GAProgressionStatus> ProgressionStatus(GA ga) {
  switch (ga) {
    case GA::kStart:
      return sdk::GAProgressionStatus::Start;
    case GA::kComplete:
      return sdk::GAProgressionStatus::Complete;
    case GA::kFail:
      return sdk::GAProgressionStatus::Fail;
    default:
      return std::nullopt;
  }
}

// Does nothing while no handler is in the scene; the handler itself drops events until Firebase is
// initialised.
void SendToFirebase(std::string_view name) {
  if (FirebaseHandler* firebase = FirebaseHandler::Instance.get())
    firebase->Log_MyFireBase_Event(std::string(name));
}

// LevelCompleteMode with mode "Hard", n 3 and score 12.7 sends GameAnalytics a Complete event
// "Mode_Hard_Complete_Level_3" with score 12. AppMetrica gets
// {"Progression":{"Mode_Hard":{"Hard_Level_3":"Complete Level3"}}}, and Firebase
// "Mode_Hard_Complete_Level_3".
void Send(HubAnalytics& hub, Event event, const EventArgs& args) {
  const EventForm& form = kEvents[static_cast<size_t>(event)];
  Names names(args);
  std::string gaName = names.Fill(form.gaName);
  // Kept in a named string because the optional passed below holds only a view of it.
  std::string gaSecond = form.gaSecond ? names.Fill(form.gaSecond) : std::string();
  auto status = ProgressionStatus(form.ga);
  if (status) {
    // An absent second name or score is passed as nullopt, so a real score of 0 on a scored row is
    // still sent as 0.
    sdk::GameAnalytics::NewProgressionEvent(
        *status, gaName, form.gaSecond ? std::optional<std::string_view>(gaSecond) : std::nullopt,
        form.score ? std::optional<int>(AnalyticsText::WholeNumber(args.score)) : std::nullopt);
  } else if (form.ga == GA::kDesign) {
    sdk::GameAnalytics::NewDesignEvent(gaName);
  } else {
    // Only source and sink rows get this far, so anything that is not a source is a sink; a new GA
    // kind would need its own branch above.
    auto flow = form.ga == GA::kSource ? sdk::GAResourceFlowType::Source : sdk::GAResourceFlowType::Sink;
    sdk::GameAnalytics::NewResourceEvent(flow, gaName, args.amount, gaSecond, "");
  }

  // Null parts are skipped by testing the pattern, not the filled text. An empty argument
  // therefore still takes up its level, and the depth of the JSON depends on the row alone.
  std::vector<std::string> path;
  for (const char* part : form.path)
    if (part) path.push_back(names.Fill(part));
  // Both calls end in the same AppMetrica event, "GameEvents"; what separates the kinds in the
  // reports is the first text of the path.
  if (status)
    AppMatricaEvents::Log_Progression_Event(path);
  else
    AppMatricaEvents::Log_Design_Event(path);

  // Comes last and passes through the hub's public method, so a change to that method also affects
  // the table's events.
  if (form.firebase) hub.Log_CustomFireBase_Event(names.Fill(form.firebase));
}

}  // namespace

// The methods without arguments rely on rows whose patterns have no placeholders, so the defaults
// in EventArgs never show up in a name.
void HubAnalytics::LogOpenFirst_FTUX() {
  Send(*this, Event::OpenFirst_FTUX, {});
}
void HubAnalytics::LogOpenFirst() {
  Send(*this, Event::OpenFirst, {});
}
void HubAnalytics::LogGameStart() {
  Send(*this, Event::GameStart, {});
}
void HubAnalytics::LogPlayerProfile() {
  Send(*this, Event::PlayerProfile, {});
}
void HubAnalytics::LogPlayButton() {
  Send(*this, Event::PlayButton, {});
}
void HubAnalytics::LogCharacterSelected() {
  Send(*this, Event::CharacterSelected, {});
}
void HubAnalytics::LogVehicle_Selected() {
  Send(*this, Event::Vehicle_Selected, {});
}
void HubAnalytics::LogWeapon_Selected() {
  Send(*this, Event::Weapon_Selected, {});
}
void HubAnalytics::LogGameCompleteHome() {
  Send(*this, Event::GameCompleteHome, {});
}
void HubAnalytics::LogGameCompleteRestart() {
  Send(*this, Event::GameCompleteRestart, {});
}
void HubAnalytics::LogGameCompleteNext() {
  Send(*this, Event::GameCompleteNext, {});
}
void HubAnalytics::LogGameFailedHome() {
  Send(*this, Event::GameFailedHome, {});
}
void HubAnalytics::LogGameFailedRestart() {
  Send(*this, Event::GameFailedRestart, {});
}
void HubAnalytics::LogGamePauseHome() {
  Send(*this, Event::GamePauseHome, {});
}
void HubAnalytics::LogGamePauseRestart() {
  Send(*this, Event::GamePauseRestart, {});
}
void HubAnalytics::LogGamePauseResume() {
  Send(*this, Event::GamePauseResume, {});
}
// The caller's text is the whole GameAnalytics id and the value under "Design" in AppMetrica.
// Unlike LogCustomEvent, it has no Firebase event.
void HubAnalytics::LogCustomFTUXEvent(std::string_view eventName) {
  Send(*this, Event::CustomFTUXEvent, {.name = eventName});
}
void HubAnalytics::LogCustomEvent(std::string_view eventName) {
  Send(*this, Event::CustomEvent, {.name = eventName});
}

// For n 5, GameAnalytics and Firebase get "Selected_Level_5", while AppMetrica gets
// {"Design":{"Selected_Level":"5"}}.
void HubAnalytics::LogSelectedLevel(int n) {
  Send(*this, Event::SelectedLevel, {.n = n});
}
void HubAnalytics::LogSelectedMode(std::string_view mode) {
  Send(*this, Event::SelectedMode, {.mode = mode});
}
void HubAnalytics::LogModeNSelectedLevel(std::string_view mode, int n) {
  Send(*this, Event::ModeNSelectedLevel, {.mode = mode, .n = n});
}
void HubAnalytics::LogSelectedEnviornment(std::string_view env) {
  Send(*this, Event::SelectedEnviornment, {.env = env});
}
// Takes env first, whereas the three-argument method below takes mode first. Both are plain texts,
// so swapped arguments compile and only show up as wrong names.
void HubAnalytics::LogSelectedEnviornmentMode(std::string_view env, std::string_view mode) {
  Send(*this, Event::SelectedEnviornmentMode, {.mode = mode, .env = env});
}
void HubAnalytics::LogSelectedEnviornmentModeLevel(std::string_view mode, std::string_view env, int n) {
  Send(*this, Event::SelectedEnviornmentModeLevel, {.mode = mode, .env = env, .n = n});
}

// The three overloads use separate rows, so a level started with a mode is reported under a
// different name from one started without.
void HubAnalytics::LogLevelStart(int n) {
  Send(*this, Event::LevelStart, {.n = n});
}
// With mode "Hard" and n 3, GameAnalytics gets "Mode_Hard_Start_Level_3" but Firebase
// "Mode_Hard_Start_Level3"; the overload with env has the underscore in both.
void HubAnalytics::LogLevelStart(std::string_view mode, int n) {
  Send(*this, Event::LevelStartMode, {.mode = mode, .n = n});
}
void HubAnalytics::LogLevelStart(std::string_view mode, std::string_view env, int n) {
  Send(*this, Event::LevelStartModeEnv, {.mode = mode, .env = env, .n = n});
}
// The score goes to GameAnalytics alone, cut to a whole number; the AppMetrica and Firebase names
// carry only the level.
void HubAnalytics::LogLevelCompleteSuccessful(int n, float score) {
  Send(*this, Event::LevelComplete, {.n = n, .score = score});
}
void HubAnalytics::LogLevelCompleteSuccessful(std::string_view mode, int n, float score) {
  Send(*this, Event::LevelCompleteMode, {.mode = mode, .n = n, .score = score});
}
void HubAnalytics::LogLevelCompleteSuccessful(std::string_view mode, std::string_view env, int n,
                                              float score) {
  Send(*this, Event::LevelCompleteModeEnv, {.mode = mode, .env = env, .n = n, .score = score});
}
// Mirrors the successful variant, with the Fail status and "Failed" or "Fail" in the names.
void HubAnalytics::LogLevelCompleteFailed(int n, float score) {
  Send(*this, Event::LevelFailed, {.n = n, .score = score});
}
void HubAnalytics::LogLevelCompleteFailed(std::string_view mode, int n, float score) {
  Send(*this, Event::LevelFailedMode, {.mode = mode, .n = n, .score = score});
}
void HubAnalytics::LogLevelCompleteFailed(std::string_view mode, std::string_view env, int n, float score) {
  Send(*this, Event::LevelFailedModeEnv, {.mode = mode, .env = env, .n = n, .score = score});
}

// The number follows the name directly: "Intro" and 2 give "FTUX_Intro2" in GameAnalytics and
// {"Progression":{"Start_FTUX":{"Intro":"2"}}} in AppMetrica. The start has no Firebase event,
// though the failed and complete forms do.
void HubAnalytics::LogLevelStart_FTUX(std::string_view levelName, int n) {
  Send(*this, Event::LevelStart_FTUX, {.name = levelName, .n = n});
}
// GameAnalytics uses the same "FTUX_" name for start, fail and complete and tells them apart by
// status; the AppMetrica path names the outcome itself.
void HubAnalytics::LogLevelCompleteFailed_FTUX(std::string_view levelName, int n, float score) {
  Send(*this, Event::LevelFailed_FTUX, {.name = levelName, .n = n, .score = score});
}
void HubAnalytics::LogLevelCompleteSuccessful_FTUX(std::string_view levelName, int n, float score) {
  Send(*this, Event::LevelComplete_FTUX, {.name = levelName, .n = n, .score = score});
}

// GameAnalytics receives the bare task name with no second name; the other two back-ends get a
// "Task_Start" marker as well.
void HubAnalytics::LogTaskStart(std::string_view taskName) {
  Send(*this, Event::TaskStart, {.name = taskName});
}
// The task score travels as the amount, not as the score. GameAnalytics therefore shows it as the
// text of the second progression name, and AppMetrica and Firebase do not receive it.
void HubAnalytics::LogTaskFailed(std::string_view taskName, float taskScore) {
  Send(*this, Event::TaskFailed, {.name = taskName, .amount = taskScore});
}
void HubAnalytics::LogTaskSuccessful(std::string_view taskName, float taskScore) {
  Send(*this, Event::TaskSuccessful, {.name = taskName, .amount = taskScore});
}

// The direction comes from isAdd alone; the amount is passed on with whatever sign it has.
// ItemType reaches only GameAnalytics, since the other names are built from the amount.
void HubAnalytics::LogResourceEvent(bool isAdd, float Ammount, std::string_view ItemType) {
  Send(*this, isAdd ? Event::ResourceSource : Event::ResourceSink, {.type = ItemType, .amount = Ammount});
}
// Recorded in GameAnalytics as a sink of "VirtualCurrency", with the reward type as the item type.
// AppMetrica and Firebase share one text holding both amount and type, including its trailing
// underscore.
void HubAnalytics::LogRewardEvent(float rewardAmount, std::string_view rewardType) {
  Send(*this, Event::Reward, {.type = rewardType, .amount = rewardAmount});
}

// The level comes before the seconds, and both are int, so a swap compiles. For n 3 and t 42,
// GameAnalytics gets "AverageTime:_Level_3:_Time_42_Sec" and AppMetrica
// {"AverageTime":{"AverageTime_Level_3":"AverageTime_42_Sec"}}; there is no Firebase event.
void HubAnalytics::LogAverageTimeEvent(int n, int t) {
  Send(*this, Event::AverageTime, {.n = n, .t = t});
}
void HubAnalytics::LogAverageTimeEvent(std::string_view mode, int n, int t) {
  Send(*this, Event::AverageTimeMode, {.mode = mode, .n = n, .t = t});
}
// The parameters run mode then env, but the names sent put env before mode.
void HubAnalytics::LogAverageTimeEvent(std::string_view mode, std::string_view env, int n, int t) {
  Send(*this, Event::AverageTimeModeEnv, {.mode = mode, .env = env, .n = n, .t = t});
}

// Reports the name as an event of its own with no JSON, instead of a path under "GameEvents", and
// flushes at once.
void HubAnalytics::Log_CustomAppMatrica_Event(std::string_view name) {
  sdk::AppMetrica::ReportEvent(name);
  sdk::AppMetrica::SendEventsBuffer();
}

// Send's Firebase step also ends here, so custom and table events meet the same conditions for
// being dropped.
void HubAnalytics::Log_CustomFireBase_Event(std::string_view name) {
  SendToFirebase(name);
}

}  // namespace game
