/*
 * Draws the state of the simulated MAX SDK with engine UI objects: views that are shown and loaded
 * go on one canvas, and a single full-screen ad panel goes on another. Sync builds the objects on
 * first need, rebuilds the view panels only when their set or positions change, and switches the
 * full-screen panel on or off. Tick then keeps the countdown and the close button up to date, and
 * hides the panel once the SDK reports no ad. State comes in through MaxSimulator, and the close
 * button is the one path back, through CloseFullScreen.
 */
#include "sdk/ads/MaxOverlay.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/MaxSdk.h"

namespace sdk::max {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;

const Color kShade{0.03f, 0.02f, 0.05f, 0.95f};
const Color kCard{0.98f, 0.97f, 0.99f, 1};
const Color kInk{0.12f, 0.12f, 0.2f, 1};
const Color kMax{0.12f, 0.36f, 0.85f, 1};

void Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size,
           Vector2 pivot = {0.5f, 0.5f}) {
  // Reuses a RectTransform that is already there, so Place may be called again on an object to
  // replace the layout that Panel or Label gave it.
  auto* rt = go->GetComponent<engine::RectTransform>();
  if (!rt) rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->anchoredPosition(position);
  rt->sizeDelta(size);
  rt->pivot(pivot);
}

GameObject* Panel(GameObject* parent, const std::string& name, Color color, const std::string& sprite = "") {
  GameObject* go = GameObject::Create(name, parent->transform());
  Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto* image = go->AddComponent<engine::Image>();
  image->color(color);
  if (!sprite.empty()) image->sprite(sprite);
  return go;
}

GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, int size,
                  Color color) {
  GameObject* go = GameObject::Create(name, parent->transform());
  Place(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* t = go->AddComponent<engine::Text>();
  t->text(text);
  t->fontSize(size);
  t->color(color);
  t->alignment(engine::TextAnchor::kMiddleCenter);
  // Text takes no touches, so a press on a caption goes to the graphic behind it, such as the
  // panel of the Close button.
  t->raycastTarget(false);
  return go;
}

GameObject* Canvas(const std::string& name, int order) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<engine::Canvas>()->sortingOrder(order);
  go->AddComponent<engine::RectTransform>();
  engine::DontDestroyOnLoad(go);
  return go;
}

void SetText(const engine::Handle<GameObject>& go, const std::string& text) {
  if (!go) return;
  if (auto* t = go->GetComponent<engine::Text>()) t->text(text);
}

// Anchor (and pivot) of a MAX position code: rows top, centre, bottom; columns left, centre, right.
Vector2 AnchorOf(AdViewPosition p) {
  int i = static_cast<int>(p);
  // The index is the enum's number, in the same order as the names in Name(AdViewPosition): the
  // middle row runs centre, left, right, so 3 is {0.5, 0.5} and 4 is {0, 0.5}. Any other number
  // falls back to centre left.
  static const Vector2 kAnchors[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0.5f, 0.5f}, {0, 0.5f},
                                     {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
  return i >= 0 && i < 9 ? kAnchors[i] : Vector2{0, 0.5f};
}

const char* Title(const std::string& format) {
  if (format == "REWARDED") return "AppLovin MAX  Rewarded video";
  if (format == "APPOPEN") return "AppLovin MAX  App Open ad";
  return "AppLovin MAX  Interstitial";
}
}  // namespace

void MaxOverlay::EnsureObjects() {
  if (bannerCanvas_ && fullCanvas_) return;
  bannerCanvas_ = Canvas("MaxBanners", admob::kBannerSortingOrder);
  GameObject* full = Canvas("MaxFullScreen", admob::kFullScreenSortingOrder);
  fullCanvas_ = full;
  // Covers the whole screen and takes every touch while it shows.
  GameObject* ad = Panel(full, "Ad", kShade);
  Place(ad, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // This button gets no listener here: a press beside the Close button is taken and does nothing.
  auto* body = ad->AddComponent<engine::Button>();
  body->targetGraphic(ad->GetComponent<engine::Image>());
  GameObject* card = Panel(ad, "Card", kCard, "rounded");
  Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {1280, 640});
  card->GetComponent<engine::Image>()->raycastTarget(false);
  GameObject* stripe = Panel(card, "Stripe", kMax, "rounded");
  // Stretched along the card's top edge: 1280 - 60 leaves a width of 1220, and with the pivot in
  // the middle the stripe runs from 15 to 125 units below the top.
  Place(stripe, {0, 1}, {1, 1}, {0, -70}, {-60, 110});
  stripe->GetComponent<engine::Image>()->raycastTarget(false);
  title_ = Label(stripe, "Title", "", 56, Color::white());
  GameObject* unit = Label(card, "Unit", "", 34, kInk);
  Place(unit, {0, 0.5f}, {1, 0.5f}, {0, 90}, {-80, 70});
  unit_ = unit;
  GameObject* pitch =
      Label(card, "Pitch", "Bigger tankers, longer hauls.\nThis is a simulated ad.", 44, kInk);
  Place(pitch, {0, 0.5f}, {1, 0.5f}, {0, -30}, {-80, 140});
  GameObject* countdown = Label(card, "Countdown", "", 44, kInk);
  Place(countdown, {0, 0}, {1, 0}, {0, 80}, {-80, 80});
  countdown_ = countdown;
  GameObject* close = Panel(ad, "Close", {0.85f, 0.2f, 0.25f, 1}, "rounded");
  Place(close, {1, 1}, {1, 1}, {-40, -40}, {220, 100}, {1, 1});
  auto* button = close->AddComponent<engine::Button>();
  button->targetGraphic(close->GetComponent<engine::Image>());
  button->onClick.AddListener([] { MaxSimulator::CloseFullScreen(); });
  Label(close, "Text", "Close", 40, Color::white());
  close_ = close;
  ad->SetActive(false);
  ad_ = ad;
}

void MaxOverlay::Sync() {
  EnsureObjects();
  // The banner and the MREC, where their position codes put them.
  std::vector<MaxAdView> views = MaxSimulator::adViews();
  // Hidden or unloaded views add nothing to the key. A banner u1 at position 7 gives "u1@7;".
  // While the key stays the same the panels are kept, so a sync caused by a full-screen ad does
  // not rebuild them.
  std::string key;
  for (const MaxAdView& v : views)
    if (v.shown && v.loaded) key += v.unitId + "@" + std::to_string(static_cast<int>(v.position)) + ";";
  if (key != viewsKey_) {
    for (auto& h : views_)
      if (h) engine::Destroy(h.get());
    views_.clear();
    viewsKey_ = key;
    for (const MaxAdView& v : views) {
      if (!v.shown || !v.loaded) continue;
      Vector2 size = v.mrec ? Vector2{300 * admob::kCanvasUnitsPerDp, 250 * admob::kCanvasUnitsPerDp}
                            : Vector2{320 * admob::kCanvasUnitsPerDp, 50 * admob::kCanvasUnitsPerDp};
      GameObject* go = Panel(bannerCanvas_.get(), v.mrec ? "MRec" : "Banner", {0.97f, 0.98f, 1, 1});
      Vector2 anchor = AnchorOf(v.position);
      // The pivot equals the anchor, so the view lies inside the screen at its edge: {0.5, 0} sets
      // the middle of its bottom side on the middle of the screen's bottom side.
      Place(go, anchor, anchor, {0, 0}, size, anchor);
      GameObject* edge = Panel(go, "Edge", kMax);
      Place(edge, {0, 0}, {0, 1}, {0, 0}, {18, 0}, {0, 0.5f});
      Label(go, "Text",
            std::string(v.mrec ? "AppLovin MAX 300x250" : "AppLovin MAX banner") + "\n" + v.unitId,
            v.mrec ? 40 : 30, kInk);
      views_.push_back(go);
    }
  }
  std::string format = MaxSimulator::fullScreenFormat();
  ad_->SetActive(!format.empty());
  if (format.empty()) return;
  SetText(title_, Title(format));
  SetText(unit_, MaxSimulator::fullScreenUnit());
  Tick();
}

void MaxOverlay::Tick() {
  if (!ad_ || !ad_->activeSelf()) return;
  std::string format = MaxSimulator::fullScreenFormat();
  // As the AdMob overlay: the SDK's state decides, whatever path closed the ad.
  if (format.empty()) {
    ad_->SetActive(false);
    return;
  }
  double left = MaxSimulator::fullScreenRemaining();
  // Rounded up, so 2.3 s reads as 3 and the text never shows 0 while time is left.
  std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
  if (format == "REWARDED")
    SetText(countdown_, left > 0 ? "Reward in " + seconds + " s" : "Reward earned");
  else
    SetText(countdown_, format == "INTER" && left > 0 ? "Close in " + seconds + " s" : "");
  if (close_) close_->SetActive(MaxSimulator::fullScreenClosable());
}

}  // namespace sdk::max
