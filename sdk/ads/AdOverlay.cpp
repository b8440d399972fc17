/*
 * Mirrors the simulated ad SDK's state into UI objects and turns clicks on them back into calls to
 * the SDK. Sync first makes the canvases that are missing, then brings the banners, the
 * full-screen ad and the inspector into line with what AdmobSimulator and MobileAds report. Tick
 * does the same by polling, and moves the countdown and the close button on. The only ad state
 * kept here is the list of banner ids last built; the rest is handles to objects, so a lost canvas
 * is noticed and made again.
 */
#include "sdk/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "sdk/ads/GoogleMobileAds.h"

namespace sdk::admob {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The alpha of 0.94 lets a trace of the game show through the full-screen cover.
const Color kShade{0.02f, 0.03f, 0.06f, 0.94f};
const Color kCard{0.96f, 0.97f, 0.99f, 1};
const Color kInk{0.12f, 0.14f, 0.2f, 1};
const Color kAccent{0.13f, 0.55f, 0.95f, 1};
const Color kReward{0.98f, 0.72f, 0.1f, 1};

// Where both anchors agree on an axis, `size` is the extent there; where they differ, it is added
// to the span between them. So {0, 0} to {1, 1} with size 0 fills the parent, and a width of -60
// leaves 30 units free on each side.
engine::RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                             Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
  auto* rt = go->GetComponent<engine::RectTransform>();
  // Panel and Label have placed their object already; reusing its transform lets a caller place it
  // again over those defaults.
  if (!rt) rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->anchoredPosition(position);
  rt->sizeDelta(size);
  rt->pivot(pivot);
  return rt;
}

// Kept across scene loads, so an ad outlives the scene that showed it. The name is the root of the
// object paths scripts use.
GameObject* Canvas(const std::string& name, int order) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<engine::Canvas>()->sortingOrder(order);
  go->AddComponent<engine::RectTransform>();
  engine::DontDestroyOnLoad(go);
  return go;
}

// Starts as 100x100 in the parent's middle, so callers follow with Place. A panel that must let
// touches through has to turn its image's raycastTarget off.
GameObject* Panel(GameObject* parent, const std::string& name, Color color, const std::string& sprite = "") {
  GameObject* go = GameObject::Create(name, parent->transform());
  Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto* image = go->AddComponent<engine::Image>();
  image->color(color);
  if (!sprite.empty()) image->sprite(sprite);
  return go;
}

// Fills the parent and takes no raycasts, so a touch on the text reaches the button behind it.
GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Color color,
                  engine::TextAnchor alignment = engine::TextAnchor::kMiddleCenter) {
  GameObject* go = GameObject::Create(name, parent->transform());
  Place(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* t = go->AddComponent<engine::Text>();
  t->text(text);
  t->fontSize(size);
  t->color(color);
  t->alignment(alignment);
  t->raycastTarget(false);
  return go;
}

GameObject* Button(GameObject* parent, const std::string& name, const std::string& text, Color color,
                   std::function<void()> onClick) {
  GameObject* go = Panel(parent, name, color, "rounded");
  auto* b = go->AddComponent<engine::Button>();
  b->targetGraphic(go->GetComponent<engine::Image>());
  b->onClick.AddListener(std::move(onClick));
  Label(go, "Text", text, 40, Color::white());
  return go;
}

// Does nothing when the object is gone or carries no Text, so callers need not check the handle.
void SetText(const engine::Handle<GameObject>& go, const std::string& text) {
  if (!go) return;
  if (auto* t = go->GetComponent<engine::Text>()) t->text(text);
}

const char* Title(AdFormatKind f) {
  switch (f) {
    case AdFormatKind::Interstitial:
      return "AdMob Interstitial";
    case AdFormatKind::Rewarded:
      return "AdMob Rewarded video";
    case AdFormatKind::AppOpen:
      return "AdMob App Open ad";
    case AdFormatKind::MediumRectangle:
      return "AdMob Medium rectangle";
    case AdFormatKind::Banner:
      return "AdMob Banner";
  }
  return "AdMob";
}

// An empty id is turned down before the comparison, or it would match a test id that is set to
// nothing.
bool IsTestUnit(const std::string& unitId) {
  auto& settings = engine::Engine::Current()->settings();
  for (const char* key :
       {"AdmobTestBannerId", "AdmobTestInterstitialId", "AdmobTestRewardedId", "AdmobTestAppOpenId"})
    if (!unitId.empty() && settings.GetString(key) == unitId) return true;
  return false;
}

// Anchor and pivot of a position code: the banner hugs that edge or corner.
Vector2 AnchorOf(AdPosition p) {
  // The same point serves as anchor and pivot: for TopRight, {1, 1} lays the banner's own top
  // right corner on the screen's, with no offset needed.
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 1};
    case AdPosition::Bottom:
      return {0.5f, 0};
    case AdPosition::TopLeft:
      return {0, 1};
    case AdPosition::TopRight:
      return {1, 1};
    case AdPosition::BottomLeft:
      return {0, 0};
    case AdPosition::BottomRight:
      return {1, 0};
    case AdPosition::Center:
      return {0.5f, 0.5f};
  }
  return {0.5f, 1};
}

// Rounds up, so 0 shows only once the time is over: 4.2 gives "5", 0.1 gives "1", -0.3 gives "0".
std::string Seconds(double s) {
  return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s))));
}
}  // namespace

void AdOverlay::EnsureObjects() {
  // Each canvas is made once and on its own: remaking both because one was lost would leave
  // a second full-screen cover that nothing hides.
  if (!bannerCanvas_) bannerCanvas_ = Canvas("AdmobBanners", kBannerSortingOrder);
  // The handles set below belong to objects under this canvas, so they are renewed together with
  // it and not one by one.
  if (fullCanvas_) return;
  GameObject* full = Canvas("AdmobFullScreen", kFullScreenSortingOrder);
  fullCanvas_ = full;

  // The ad covers the whole screen and takes every touch: a touch on its body is a click.
  GameObject* ad = Panel(full, "Ad", kShade);
  Place(ad, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* body = ad->AddComponent<engine::Button>();
  body->targetGraphic(ad->GetComponent<engine::Image>());
  body->onClick.AddListener([] { AdmobSimulator::ClickFullScreen(); });
  GameObject* card = Panel(ad, "Card", kCard, "rounded");
  Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {1280, 640});
  // Neither the card nor its stripe takes raycasts, so a touch on them falls through to the ad's
  // body and counts as an ad click.
  card->GetComponent<engine::Image>()->raycastTarget(false);
  GameObject* stripe = Panel(card, "Stripe", kAccent, "rounded");
  // Stretched along the card's top edge: 1280 - 60 = 1220 wide, 110 high, its middle 70 below the
  // edge.
  Place(stripe, {0, 1}, {1, 1}, {0, -70}, {-60, 110}, {0.5f, 0.5f});
  stripe->GetComponent<engine::Image>()->raycastTarget(false);
  title_ = Label(stripe, "Title", "", 56, Color::white());
  GameObject* unit = Label(card, "Unit", "", 34, kInk);
  Place(unit, {0, 0.5f}, {1, 0.5f}, {0, 90}, {-80, 70});
  unit_ = unit;
  GameObject* pitch = Label(card, "Pitch", "Haul more fuel, further.\nThis is a simulated ad.", 44, kInk);
  Place(pitch, {0, 0.5f}, {1, 0.5f}, {0, -30}, {-80, 140});
  GameObject* countdown = Label(card, "Countdown", "", 44, kInk);
  Place(countdown, {0, 0}, {1, 0}, {0, 80}, {-80, 80});
  countdown_ = countdown;
  // The button only asks the simulator to close. The cover goes once the SDK's state has dropped
  // the ad and Sync or Tick sees that.
  GameObject* close =
      Button(ad, "Close", "Close", {0.85f, 0.2f, 0.25f, 1}, [] { AdmobSimulator::CloseFullScreen(); });
  Place(close, {1, 1}, {1, 1}, {-40, -40}, {220, 100}, {1, 1});
  close_ = close;
  ad->SetActive(false);
  ad_ = ad;

  // A sibling of the ad, not its child, so either can show while the other is hidden.
  GameObject* inspector = Panel(full, "Inspector", {0.07f, 0.09f, 0.14f, 0.97f});
  Place(inspector, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject* heading = Label(inspector, "Title", "Ad Inspector", 60, Color::white());
  Place(heading, {0, 1}, {1, 1}, {0, -70}, {-80, 100});
  GameObject* lines =
      Label(inspector, "Units", "", 30, {0.85f, 0.9f, 0.96f, 1}, engine::TextAnchor::kUpperLeft);
  Place(lines, {0, 0}, {1, 1}, {0, -40}, {-160, -300});
  inspectorText_ = lines;
  GameObject* done = Button(inspector, "Close", "Close", kAccent, [] { MobileAds::CloseAdInspector(); });
  Place(done, {1, 1}, {1, 1}, {-40, -40}, {220, 100}, {1, 1});
  inspector->SetActive(false);
  inspector_ = inspector;
}

// EnsureObjects has to come first: the steps after it use the banner canvas and the ad without
// testing their handles.
void AdOverlay::Sync() {
  EnsureObjects();
  SyncBanners();
  SyncFullScreen();
  SyncInspector();
}

void AdOverlay::SyncBanners() {
  std::vector<ShowingBanner> shown = AdmobSimulator::banners();
  std::vector<uint64_t> ids;
  for (const ShowingBanner& b : shown)
    ids.push_back(b.id);
  // Ids are compared in order, and equal lists leave the objects alone, which keeps the call from
  // each Tick cheap. A difference rebuilds every banner.
  if (ids == bannerIds_) return;
  for (auto& h : banners_)
    if (h) {
      h->SetActive(false);
      engine::Destroy(h.get());
    }
  banners_.clear();
  bannerIds_ = ids;
  for (const ShowingBanner& b : shown) {
    GameObject* go = Panel(bannerCanvas_.get(), "Banner" + std::to_string(b.id), {0.99f, 0.99f, 1, 1});
    Vector2 anchor = AnchorOf(b.position);
    // At 2.5 units per dp, a 50 dp banner is 125 units high and a 250 dp one 625.
    float height = static_cast<float>(b.size.height) * kCanvasUnitsPerDp;
    if (b.size.fullWidth()) {
      // Stretched from side to side, so only the vertical half of the position counts: Top,
      // TopLeft and TopRight come out alike.
      Place(go, {0, anchor.y}, {1, anchor.y}, {0, 0}, {0, height}, {0.5f, anchor.y});
    } else {
      float width = static_cast<float>(b.size.width) * kCanvasUnitsPerDp;
      Place(go, anchor, anchor, {0, 0}, {width, height}, anchor);
    }
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic(go->GetComponent<engine::Image>());
    // The listener takes the id by value, since `b` belongs to a list that is gone by the time of
    // a click.
    uint64_t id = b.id;
    button->onClick.AddListener([id] { AdmobSimulator::ClickBanner(id); });
    GameObject* edge = Panel(go, "Edge", kAccent);
    Place(edge, {0, 0}, {0, 1}, {0, 0}, {18, 0}, {0, 0.5f});
    edge->GetComponent<engine::Image>()->raycastTarget(false);
    bool square = b.size.width == 300;
    std::string text = std::string(square ? "AdMob 300x250" : "AdMob banner") +
                       (IsTestUnit(b.unitId) ? "  Test Ad" : "") + (b.collapsible ? "  (collapsible)" : "") +
                       "\n" + b.unitId;
    Label(go, "Text", text, square ? 40 : 30, kInk);
    banners_.push_back(go);
  }
}

void AdOverlay::SyncFullScreen() {
  const ShowingFullScreen* f = AdmobSimulator::fullScreen();
  if (!f) {
    if (ad_) ad_->SetActive(false);
    return;
  }
  SetText(title_, Title(f->format));
  SetText(unit_, f->unitId + (IsTestUnit(f->unitId) ? "   (test ad)" : ""));
  // Has to precede Tick, which returns early for an inactive ad. Ticking at once keeps the
  // previous ad's countdown and close button from showing for a frame.
  ad_->SetActive(true);
  Tick();
}

void AdOverlay::SyncInspector() {
  if (!inspector_) return;
  bool open = MobileAds::AdInspectorOpen();
  inspector_->SetActive(open);
  if (!open) return;
  std::string text;
  std::vector<UnitReport> units = AdmobSimulator::units();
  if (units.empty()) text = "No ad unit was requested yet.";
  for (const UnitReport& u : units) {
    char fill[64];
    // A longer text is cut at 63 characters. A unit at its defaults gives "fill 100%, 0.50 s, 2000
    // micros".
    std::snprintf(fill, sizeof fill, "fill %.0f%%, %.2f s, %lld micros", u.fillRate * 100, u.latencySeconds,
                  static_cast<long long>(u.revenueMicros));
    text += std::string(Name(u.format)) + "  " + u.unitId + "\n    " + u.loadState + "  (" +
            std::to_string(u.fills) + "/" + std::to_string(u.loads) + " filled, " +
            std::to_string(u.impressions) + " shown; " + fill + ")" +
            (u.lastError.empty() ? "" : "  last error: " + u.lastError) + "\n";
  }
  SetText(inspectorText_, text);
}

void AdOverlay::Tick() {
  // Also catches banners that left without a Sync. There is no canvas before the first Sync.
  if (bannerCanvas_) SyncBanners();
  const ShowingFullScreen* f = AdmobSimulator::fullScreen();
  // The SDK's state is the truth every frame: a close that came by a path that did not sync
  // (a scene loading under the ad) must not leave the cover up for good.
  if (!f && ad_ && ad_->activeSelf()) ad_->SetActive(false);
  if (!f || !ad_ || !ad_->activeSelf()) {
    // An open inspector is written anew each frame while no ad shows, so its figures follow the
    // loads.
    if (inspector_ && inspector_->activeSelf()) SyncInspector();
    return;
  }
  // Unscaled time keeps the countdown running while the game's own time stands still.
  double elapsed = engine::Engine::Current()->clock().unscaledTime - f->shownAt;
  std::string countdown;
  // Only an interstitial short of its length withholds the button. With a length of 5 and 1.4 s
  // gone the text says 4 s; from 5 s on it is empty and the button shows.
  bool closable = true;
  if (f->format == AdFormatKind::Rewarded) {
    countdown = f->rewardEarned
                    ? "Reward earned: close the ad to collect it"
                    : "Reward in " + Seconds(f->length - elapsed) + " s (closing now gives no reward)";
  } else if (f->format == AdFormatKind::Interstitial && elapsed < f->length) {
    countdown = "You can close this ad in " + Seconds(f->length - elapsed) + " s";
    closable = false;
  }
  SetText(countdown_, countdown);
  if (close_ && close_->activeSelf() != closable) close_->SetActive(closable);
  if (countdown_)
    if (auto* t = countdown_->GetComponent<engine::Text>()) t->color(f->rewardEarned ? kReward : kInk);
}

}  // namespace sdk::admob
