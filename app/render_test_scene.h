// "RenderTest": a scene that exercises everything the desktop window draws — about 2,000
// world triangles (boxes, cylinders, spheres, a road) under a camera, and a HUD of about 70
// widgets on two canvases — with a few objects whose looks are known, so a screenshot can be
// checked and frame times measured (`fuelrun desktop --first-scene RenderTest`). Music plays
// on the mixer's music group, so the sound can be checked too.
#pragma once

#include "engine/ui/color.h"

namespace app::render_test {

inline constexpr char kSceneName[] = "RenderTest";

// A plain image on the scene's canvas, its right half covered by an image of a canvas with a
// higher sorting order (built earlier in the hierarchy, so only sorting puts it on top).
inline constexpr char kSwatchPath[] = "HUD/Swatch";
inline constexpr engine::Color kSwatchColor{0.9f, 0.2f, 0.1f, 1};
inline constexpr char kCoverPath[] = "Overlay/Cover";
inline constexpr engine::Color kCoverColor{0.1f, 0.3f, 0.9f, 1};
// A label on a dark panel.
inline constexpr char kCaptionPath[] = "HUD/CaptionBack/Caption";
inline constexpr engine::Color kCaptionColor{1, 0.85f, 0, 1};
inline constexpr engine::Color kCaptionBackColor{0.1f, 0.1f, 0.15f, 1};
// A box floating in the sky, one that is inactive and one with hide flags (neither drawn).
inline constexpr char kMarkerName[] = "Marker";
inline constexpr engine::Color kMarkerColor{0.85f, 0.1f, 0.8f, 1};
inline constexpr char kInactiveName[] = "Inactive";
inline constexpr char kHiddenName[] = "Hidden";
// A button in the upper half that quits, and one at its mirror image in the lower half that
// only logs: a pointer whose y is not flipped lands on the wrong one.
inline constexpr char kQuitButtonPath[] = "HUD/QuitButton";
inline constexpr char kDecoyButtonPath[] = "HUD/DecoyButton";
// Logged when the back key (Escape) is pressed.
inline constexpr char kBackKeyLog[] = "RenderTest: back key";

// "RenderShowcase" (render_showcase_scene.cpp): the sky, materials, animators, particles
// and the route line in one view.
inline constexpr char kShowcaseSceneName[] = "RenderShowcase";
inline constexpr float kShowcaseSkyTurn = 20;  // degrees a second, fast enough to see
inline constexpr char kShowcaseTruckName[] = "SkinTruck";
inline constexpr engine::Color kShowcaseSkins[3] = {
    {0.85f, 0.15f, 0.12f, 1}, {0.1f, 0.55f, 0.25f, 1}, {0.95f, 0.7f, 0.1f, 1}};
inline constexpr char kShowcaseWalkerName[] = "Walker";
inline constexpr char kShowcasePondName[] = "Pond";
inline constexpr engine::Color kShowcaseWaterColor{0.12f, 0.35f, 0.7f, 1};
inline constexpr char kShowcaseRouteName[] = "RouteLine";
inline constexpr engine::Color kShowcaseRouteColor{0.1f, 0.9f, 1, 1};

// "RenderTown" (render_town_scene.cpp): a town of a few hundred buildings and cars over a
// square kilometre, seen from a camera that drives a loop through it, for frame times.
inline constexpr char kTownSceneName[] = "RenderTown";

}  // namespace app::render_test
