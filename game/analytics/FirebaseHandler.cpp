#include "game/analytics/FirebaseHandler.h"

namespace game {

engine::Handle<FirebaseHandler> FirebaseHandler::Instance;
bool FirebaseHandler::variationB = false;
float FirebaseHandler::adTimer = 0;

}  // namespace game
