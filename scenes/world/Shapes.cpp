/*
 * Creates the simple coloured shapes that the world is put together from. AddShape is the base: it
 * hangs one more Visual on an object, and the other builders create an object, place it relative
 * to its parent and call it. Colliders are separate and come only from Solid, which Block calls
 * for large footprints.
 */
#include "scenes/world/Shapes.h"

#include <cmath>

#include "engine/physics/collider.h"

namespace scenes::world {

using engine::GameObject;
using engine::Vector3;
using engine::Visual;

engine::Visual* AddShape(GameObject* go, Visual::Shape shape, Vector3 size, Vector3 offset,
                         engine::Color color, bool unlit) {
  // Adds a new component on every call, so one object can carry many shapes. The caller may still
  // change the returned Visual, for instance its material.
  auto* v = go->AddComponent<Visual>();
  v->shape = shape;
  v->size = size;
  v->offset = offset;
  v->color = color;
  v->unlit = unlit;
  return v;
}

GameObject* ShapeObject(const std::string& name, engine::Transform* parent, Visual::Shape shape,
                        Vector3 position, Vector3 size, engine::Color color, float yaw, bool unlit) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->localPosition(position);
  if (yaw != 0) go->transform()->localEulerAngles({0, yaw, 0});
  AddShape(go, shape, size, {}, color, unlit);
  return go;
}

// The footprint test is strict: 2 by 2 gives 4 and stays passable, 2 by 2.5 gives 5 and is solid.
GameObject* Block(const std::string& name, engine::Transform* parent, Vector3 position, Vector3 size,
                  engine::Color color, float yaw) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->localPosition(position);
  if (yaw != 0) go->transform()->localEulerAngles({0, yaw, 0});
  AddShape(go, Visual::Shape::kBox, size, {0, size.y / 2, 0}, color);
  // Anything bigger than a post stops a truck instead of letting it through.
  if (size.x * size.z > 4) Solid(go, size);
  return go;
}

void Solid(GameObject* go, Vector3 size) {
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->size(size);
  box->center({0, size.y / 2, 0});
}

GameObject* Flat(const std::string& name, engine::Transform* parent, Vector3 position, float width,
                 float length, engine::Color color, float yaw, bool above) {
  GameObject* go = GameObject::Create(name, parent);
  // With `above` the given height is dropped, not added to.
  go->transform()->localPosition({position.x, above ? kMarkingHeight : position.y, position.z});
  if (yaw != 0) go->transform()->localEulerAngles({0, yaw, 0});
  AddShape(go, Visual::Shape::kQuad, {width, 0, length}, {}, color, above);
  return go;
}

GameObject* Tree(engine::Transform* parent, Vector3 position, float height) {
  GameObject* tree = GameObject::Create("Tree", parent);
  tree->transform()->localPosition(position);
  tree->transform()->localEulerAngles({0, 45, 0});
  AddShape(tree, Visual::Shape::kBox, {0.5f, height * 0.4f, 0.5f}, {0, height * 0.2f, 0},
           {0.42f, 0.3f, 0.18f, 1});
  // The canopy starts a little below the trunk's top, leaving no gap: at height 10 the trunk ends
  // at 4 and the canopy spans 3.8 to 9.8.
  AddShape(tree, Visual::Shape::kBox, {height * 0.5f, height * 0.6f, height * 0.5f}, {0, height * 0.68f, 0},
           {0.2f, 0.48f, 0.22f, 1});
  return tree;
}

float YawOf(Vector3 d) {
  // x comes first so that 0 lies along +z and +x gives 90; the slope in y is ignored.
  return std::atan2(d.x, d.z) * engine::kRadToDeg;
}

}  // namespace scenes::world
