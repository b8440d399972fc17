// Small helpers the world builders draw with: a child object holding one shape.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/visual.h"
#include "engine/ui/color.h"

namespace scenes::world {

// A child of `parent` (or a root) at local `position`, turned `yaw` degrees, with one shape.
engine::GameObject* ShapeObject(const std::string& name, engine::Transform* parent,
                                engine::Visual::Shape shape, engine::Vector3 position, engine::Vector3 size,
                                engine::Color color, float yaw = 0, bool unlit = false);
// A second (third...) shape on an object that has one.
engine::Visual* AddShape(engine::GameObject* go, engine::Visual::Shape shape, engine::Vector3 size,
                         engine::Vector3 offset, engine::Color color, bool unlit = false);
// A solid box collider the size of a shape standing on the ground (static: it has no body).
void Solid(engine::GameObject* go, engine::Vector3 size);
// A box standing on the ground: `position` is the middle of its foot; one with a footprint
// over 4 m² is solid.
engine::GameObject* Block(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                          engine::Vector3 size, engine::Color color, float yaw = 0);
// A flat quad on the ground (roads, fields); with `above` it is a marking drawn over the
// ground layer's quads (road lines, bay lines).
engine::GameObject* Flat(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                         float width, float length, engine::Color color, float yaw = 0, bool above = false);
// A simple tree: a trunk and a canopy.
engine::GameObject* Tree(engine::Transform* parent, engine::Vector3 position, float height);

// Yaw in degrees of a direction on the ground plane (0 along +z).
float YawOf(engine::Vector3 direction);

// Height of markings drawn over the road surfaces: above the front end's ground layer.
inline constexpr float kMarkingHeight = 0.12f;

}  // namespace scenes::world
