/*
 * Implements the object tree: transforms hold parent and child links with local values, and world
 * values are computed by recursing up the parents. Creation hands ownership to the engine, while
 * scenes and parents keep plain pointers. Reparenting and SetActive both end in RecomputeActive,
 * which settles the active flags and then has the engine reconcile the components. Searches walk
 * the loaded scenes from their roots, and prefab factories run inside a build scope. Component
 * calls, creation and builds need an engine on the calling thread.
 */
#include "engine/object.h"

#include <algorithm>
#include <unordered_map>
#include "engine/source_location.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

// Only the engine calls these (they are protected), from its walks on the main thread.
void Component::Update() {
  // Running this base body asks the engine to drop the component's update hook, so an override
  // that calls the base version makes the same request. The two hooks below work alike.
  if (Engine* e = Engine::Current()) e->DropHook(this, Engine::kUpdateHook);
}
void Component::FixedUpdate() {
  if (Engine* e = Engine::Current()) e->DropHook(this, Engine::kFixedHook);
}
void Component::LateUpdate() {
  if (Engine* e = Engine::Current()) e->DropHook(this, Engine::kLateHook);
}

// ---- Transform ----------------------------------------------------------------------

Vector3 Transform::position() const {
  // Nothing is cached here: each read climbs to the root, so the cost grows with depth.
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
void Transform::position(Vector3 p) {
  localPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
void Transform::rotation(Quaternion q) {
  // World rotation is parent * local, so the local part is the parent's inverse * world, in that
  // order.
  localRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}
Vector3 Transform::lossyScale() const {
  // Multiplies scales axis by axis and ignores the rotations between levels, so it cannot express
  // the skew that a rotated child of an unevenly scaled parent would have.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, then rotates, then moves. With position (10, 0, 0), a yaw of 90 and scale 2, the local
// point (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
  return position() + rotation() * Vector3::Scale(lossyScale(), local);
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 s = lossyScale();
  // An axis scaled to zero has no inverse; using 0 puts the result at 0 on that axis rather than
  // at infinity or NaN.
  Vector3 inv{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
  return Vector3::Scale(inv, rotation().Inverse() * (world - position()));
}

void Transform::LookAt(Vector3 target) {
  Vector3 dir = target - position();
  // A target at this position gives no direction, so the rotation is left alone.
  if (dir.sqrMagnitude() > 1e-12f) rotation(Quaternion::LookRotation(dir));
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) {
    Log::Error("Transform child out of bounds: " + std::to_string(i) + " of " + owner_->name());
    return nullptr;
  }
  return children_[static_cast<size_t>(i)];
}

// Follows one child name per slash and takes the first sibling that matches, without trying a
// later one of the same name if the rest of the path fails. Inactive children match too, and an
// empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// Counts among the parent's children, or among the scene's roots without a parent; an object with
// neither gets 0.
int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  if (Scene* s = owner_->scene()) {
    auto& roots = s->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), owner_);
    return static_cast<int>(it - roots.begin());
  }
  return 0;
}

void Transform::SetAsLastSibling() {
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
  }
}

// Relinks the transform, carries its subtree into the new parent's scene, optionally restores the
// world pose, and finally updates the active flags. Without keepWorld the local values stay, so
// the object moves with its new parent.
void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make the recursive world getters and the tree walks run forever, so the new
  // parent's ancestors are checked before any link changes.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent would make " + owner_->name() + " its own ancestor");
      return;
    }
  // Read the world pose before relinking, since these getters go through parent_.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else if (Scene* s = owner_->scene_) {
    // The scene's root list holds objects without a parent, so leaving the root level means
    // leaving that list.
    std::erase(s->roots_, owner_);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    Scene* target = parent_->owner_->scene_;
    if (target != owner_->scene_) {
      // The subtree moves with its new parent's scene.
      std::vector<Transform*> stack{this};
      while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->owner_->scene_ = target;
        for (Transform* c : t->children_)
          stack.push_back(c);
      }
    }
  } else if (Scene* s = owner_->scene_) {
    // An unparented object becomes a root of the scene it is already in.
    s->roots_.push_back(owner_);
  }
  if (keepWorld) {
    // These setters convert through parent_, which by now is the new parent.
    position(worldPos);
    rotation(worldRot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // Divides out the new parent's scale: world scale 6 under a parent of scale 2 gives a local 3.
    // An axis where the parent's scale is zero keeps the world value.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                   ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                   ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
  }
  ++version_;
  // A root has no parent to switch it off, so it counts as having an active one.
  owner_->RecomputeActive(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

// ---- Component ----------------------------------------------------------------------

Component::~Component() = default;

Transform* Component::transform() const {
  // Relies on gameObject_, which Attach sets on an already constructed component; the name and tag
  // accessors below depend on it too.
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
  return gameObject_->CompareTag(t);
}

void Component::enabled(bool value) {
  // Setting the same value again must not trigger another reconcile.
  if (enabled_ == value) return;
  enabled_ = value;
  Engine::Current()->Reconcile(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Current()->StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
  Engine::Current()->StopRoutine(this, handle);
}
void Component::StopAllRoutines() {
  Engine::Current()->StopRoutines(this);
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  Engine::Current()->AddInvoke(this, std::move(name), delay, -1, std::move(fn));
}
void Component::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn) {
  // Invoke passes -1 as its rate for a single call, so a rate of zero or less here is scheduled
  // just like a plain Invoke.
  Engine::Current()->AddInvoke(this, std::move(name), delay, rate > 0 ? rate : -1, std::move(fn));
}
void Component::CancelInvoke() {
  // The overloads without a name pass an empty one plus true, while the named ones pass false, so
  // the two requests stay distinct.
  Engine::Current()->CancelInvoke(this, {}, true);
}
void Component::CancelInvoke(std::string_view name) {
  Engine::Current()->CancelInvoke(this, name, false);
}
bool Component::IsInvoking() const {
  return Engine::Current()->IsInvoking(this, {}, true);
}
bool Component::IsInvoking(std::string_view name) const {
  return Engine::Current()->IsInvoking(this, name, false);
}

// ---- GameObject ---------------------------------------------------------------------

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}
GameObject::~GameObject() = default;

// The scene's root list gets a plain pointer and the engine takes the owning one. Without a target
// scene the object is registered but belongs to no root list.
GameObject* GameObject::Create(std::string name) {
  Engine* e = Engine::Current();
  Scene* scene = e->targetScene();
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
  GameObject* go = owned.get();
  if (scene) scene->roots_.push_back(go);
  e->RegisterObject(std::move(owned));
  return go;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  GameObject* go = Create(std::move(name));
  // Keeps the fresh object's local values, so it sits relative to the parent rather than at its
  // former world pose.
  if (parent) go->transform_.SetParent(parent, false);
  return go;
}

// Takes ownership. The back pointer and the list entry are set before the engine is told, so
// whatever it does in response finds the component in place; raw is saved because c is empty after
// the move.
void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  Engine::Current()->OnComponentAttached(raw);
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  // Under an inactive parent the object's own flag changes but its effective state does not, so no
  // component is reconciled.
  RecomputeActive(transform_.parent_ ? transform_.parent_->owner_->activeInHierarchy_ : true);
}

void GameObject::RecomputeActive(bool parentActive) {
  // First settle every flag of the subtree, then run the hooks top-down, so a hook that
  // looks at a child sees its final state.
  std::vector<GameObject*> changed;
  std::vector<std::pair<GameObject*, bool>> stack{{this, parentActive}};
  while (!stack.empty()) {
    auto [go, pa] = stack.back();
    stack.pop_back();
    bool now = go->activeSelf_ && pa;
    // A child's state depends only on its own flag and this result, so an unchanged object ends
    // the walk on its branch. Switching off a parent thus skips a child that was already off,
    // along with everything below it.
    if (now == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = now;
    changed.push_back(go);
    // The stack pops the last entry first; pushing in reverse makes siblings come out in their
    // list order.
    for (auto it = go->transform_.children_.rbegin(); it != go->transform_.children_.rend(); ++it)
      stack.push_back({(*it)->owner_, now});
  }
  Engine* e = Engine::Current();
  for (GameObject* go : changed) {
    // Routines of an object that went inactive are stopped before its components are reconciled.
    if (!go->activeInHierarchy_) e->StopObjectRoutines(go);
    // Indexing and rereading the size keep the loop valid if a component is added during a
    // reconcile, where an iterator could dangle.
    for (size_t i = 0; i < go->components_.size(); ++i)
      e->Reconcile(go->components_[i].get());
  }
}

namespace {
// Depth first, testing a parent before its children. An object with hide flags cuts off its whole
// subtree, as does an inactive one when activeOnly is set.
GameObject* FindInTree(GameObject* go, std::string_view name, bool activeOnly) {
  if (activeOnly && !go->activeInHierarchy()) return nullptr;
  if (go->hideFlags() != HideFlags::kNone) return nullptr;
  if (go->name() == name) return go;
  for (Transform* c : go->transform()->children())
    if (GameObject* f = FindInTree(c->gameObject(), name, activeOnly)) return f;
  return nullptr;
}
// With firstOnly, out must start empty, because any entry in it stops the walk. Skipping below an
// inactive object loses nothing, since its descendants are inactive in the hierarchy too.
void CollectTag(GameObject* go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
  if (!go->activeInHierarchy() || go->hideFlags() != HideFlags::kNone) return;
  if (go->CompareTag(tag)) {
    out.push_back(go);
    if (firstOnly) return;
  }
  for (Transform* c : go->transform()->children()) {
    if (firstOnly && !out.empty()) return;
    CollectTag(c->gameObject(), tag, out, firstOnly);
  }
}
}  // namespace

namespace {
// The scenes to search; none (after the contract failure) on a thread without an engine.
std::vector<Scene*> SearchScenes(engine::SourceLocation where = engine::SourceLocation::current()) {
  Engine* e = Engine::CurrentChecked(where);
  return e ? e->loadedScenes() : std::vector<Scene*>{};
}
}  // namespace

// A plain name skips inactive subtrees during the search. A path is resolved with inactive objects
// included, and only the match it returns is tested for being active.
GameObject* GameObject::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    GameObject* go = FindIncludingInactive(name);
    return go && go->activeInHierarchy() ? go : nullptr;
  }
  for (Scene* s : SearchScenes())
    for (GameObject* root : s->rootObjects())
      if (GameObject* f = FindInTree(root, name, true)) return f;
  return nullptr;
}

GameObject* GameObject::FindIncludingInactive(std::string_view path) {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Scene* s : SearchScenes())
    for (GameObject* root : s->rootObjects()) {
      if (slash == std::string_view::npos) {
        if (GameObject* f = FindInTree(root, path, false)) return f;
      } else if (root->name() == first && root->hideFlags() == HideFlags::kNone) {
        // For "A/B/C" the root must be A, and Find gets "B/C". If that fails, the loop goes on to
        // other roots, so a second root named A still has its chance.
        if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
      }
    }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (Scene* s : SearchScenes())
    for (GameObject* root : s->rootObjects()) {
      CollectTag(root, tag, out, true);
      if (!out.empty()) return out.front();
    }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (Scene* s : SearchScenes())
    for (GameObject* root : s->rootObjects())
      CollectTag(root, tag, out, false);
  return out;
}

// Only marks the object with the engine and passes the delay on; null is ignored. The component
// overload does the same.
void Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (Engine* e = Engine::CurrentChecked("Destroy")) e->MarkDestroy(object, delay);
}
void Destroy(Component* component, float delay) {
  if (!component) return;
  if (Engine* e = Engine::CurrentChecked("Destroy")) e->MarkDestroy(component, delay);
}
void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (Engine* e = Engine::CurrentChecked("DontDestroyOnLoad")) e->MoveToDontDestroy(object);
}

// ---- Prefabs ------------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so prefabs can be registered from static
// initialisers in other source files whatever order those run in.
std::unordered_map<std::string, PrefabFactory>& Prefabs() {
  static std::unordered_map<std::string, PrefabFactory> registry;
  return registry;
}
}  // namespace

void RegisterPrefab(std::string name, PrefabFactory factory) {
  // Registering a name again replaces its earlier factory.
  Prefabs()[std::move(name)] = std::move(factory);
}
bool HasPrefab(std::string_view name) {
  return Prefabs().count(std::string(name)) > 0;
}

GameObject* Instantiate(const PrefabFactory& factory, Transform* parent) {
  // The scope covers both the factory and the parenting, so EndBuild runs only once the object is
  // in its final place in the tree. A factory may return null, which is passed on.
  BuildScope scope;
  GameObject* go = factory();
  if (go && parent) go->transform()->SetParent(parent, false);
  return go;
}

GameObject* Instantiate(std::string_view prefabName, Transform* parent) {
  auto it = Prefabs().find(std::string(prefabName));
  if (it == Prefabs().end()) {
    Log::Error("Instantiate: no prefab named \"" + std::string(prefabName) + "\"");
    return nullptr;
  }
  return Instantiate(it->second, parent);
}

BuildScope::BuildScope() {
  Engine::Current()->BeginBuild();
}
// Ending the build in the destructor keeps the calls paired even if a factory throws. The same
// thread's engine must still be current here.
BuildScope::~BuildScope() {
  Engine::Current()->EndBuild();
}

}  // namespace engine
