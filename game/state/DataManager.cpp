#include "game/state/DataManager.h"

#include "engine/prefs/prefs.h"

namespace game {

using engine::PlayerPrefs;

engine::Handle<DataManager> DataManager::Instance;

namespace {
void Store(std::string_view key, int v) { PlayerPrefs::SetInt(key, v); }
void Store(std::string_view key, float v) { PlayerPrefs::SetFloat(key, v); }
void Store(std::string_view key, const std::string& v) { PlayerPrefs::SetString(key, v); }
void Load(std::string_view key, int& field, int missing) { field = PlayerPrefs::GetInt(key, missing); }
void Load(std::string_view key, float& field, float missing) { field = PlayerPrefs::GetFloat(key, missing); }
void Load(std::string_view key, std::string& field, const char* missing) {
  field = PlayerPrefs::GetString(key, missing);
}
std::string Numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }
}  // namespace

#define FUELRUN_DEFINE_SETTER(Name, Key, Type, Missing) \
  void DataManager::Name##GetSet(Type value) {          \
    Store(Key, value);                                  \
    Name = value;                                       \
    PlayerPrefs::Save();                                \
  }
FUELRUN_DATA_MANAGER_PROPERTIES(FUELRUN_DEFINE_SETTER)
#undef FUELRUN_DEFINE_SETTER

void DataManager::Awake() {
  if (!Instance) {
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
  } else {
    engine::Destroy(gameObject());
  }
  // A duplicate still runs both steps before it goes, as the first one did.
  SetAllPrefOnetime();
  AsignVeriablesValue();
}

void DataManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void DataManager::SetAllPrefOnetime() {
  if (!PlayerPrefs::HasKey("LevelStar0"))
    for (int i = 0; i < 20; ++i) PlayerPrefs::SetInt(Numbered("LevelStar", i), -1);
  if (!PlayerPrefs::HasKey("LevelStarParking0"))
    for (int i = 0; i < 10; ++i) PlayerPrefs::SetInt(Numbered("LevelStarParking", i), -1);
  if (!PlayerPrefs::HasKey("Sound")) {
    PlayerPrefs::SetFloat("Sound", -20.0f);
    PlayerPrefs::SetFloat("Music", -20.0f);
  }
  if (!PlayerPrefs::HasKey("Vehicle1")) {
    PlayerPrefs::SetInt("Vehicle1", 1);
    for (int n = 2; n <= 10; ++n) PlayerPrefs::SetInt(Numbered("Vehicle", n), 0);
    for (int i = 0; i <= 9; ++i) PlayerPrefs::SetInt(Numbered("TruckVideoNum", i), 1);
    PlayerPrefs::SetInt("CurrentVehicle", 1);
  }
  if (!PlayerPrefs::HasKey("Tanker1")) {
    PlayerPrefs::SetInt("Tanker1", 1);
    for (int n = 2; n <= 5; ++n) PlayerPrefs::SetInt(Numbered("Tanker", n), 0);
    for (int i = 0; i <= 4; ++i) PlayerPrefs::SetInt(Numbered("TankerVideoNum", i), 1);
    PlayerPrefs::SetInt("CurrentTanker", 1);
  }
  if (!PlayerPrefs::HasKey("FreeModeMission0"))
    for (int i = 0; i < 5; ++i) PlayerPrefs::SetInt(Numbered("FreeModeMission", i), 0);
  PlayerPrefs::SetInt("isRandomPlaneTry", 0);
}

void DataManager::AsignVeriablesValue() {
  AppOpenAdd = 1;
#define FUELRUN_LOAD_PROPERTY(Name, Key, Type, Missing)                                \
  if (std::string_view(Key) == "CheckMenuOrVehicleSelc") PlayerPrefs::SetInt(Key, 0); \
  Load(Key, Name, Missing);
  FUELRUN_DATA_MANAGER_PROPERTIES(FUELRUN_LOAD_PROPERTY)
#undef FUELRUN_LOAD_PROPERTY
  PlayerPrefs::Save();
}

void DataManager::SetVehiclePref(int VehicleNumber, int PrefStatus) {
  PlayerPrefs::SetInt(Numbered("Vehicle", VehicleNumber), PrefStatus);
  PlayerPrefs::Save();
}

void DataManager::SetTankerPref(int TankerNumber, int PrefStatus) {
  PlayerPrefs::SetInt(Numbered("Tanker", TankerNumber), PrefStatus);
  PlayerPrefs::Save();
}

bool DataManager::GetVehicleUnlocked(int VehicleNumber) const {
  return PlayerPrefs::GetInt(Numbered("Vehicle", VehicleNumber), 0) == 1;
}

bool DataManager::GetTankerUnlocked(int TankerNumber) const {
  return PlayerPrefs::GetInt(Numbered("Tanker", TankerNumber), 0) == 1;
}

}  // namespace game
