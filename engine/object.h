// Scene objects: GameObject, Transform, Component and the handles that refer to them.
//
// Lifecycle of a component (all on the main thread):
//   Awake      once, when its object is first active in the hierarchy (for objects built
//              by a scene builder or a prefab factory: after the whole build, in hierarchy order)
//   OnEnable   each time it becomes enabled while its object is active in the hierarchy
//   Start      once, in the frame after it was first enabled, before its first Update
//   Update / FixedUpdate / LateUpdate   every frame / fixed step / frame, while enabled and started
//   OnDisable  each time it stops being enabled-and-active, and before OnDestroy
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed, if it woke
// Routines of an object stop when the object is deactivated or destroyed; delayed calls
// (Invoke) keep running while it is inactive and stop when the component is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class Engine;
struct Collision;

// Shared liveness flag: an object's handles read null once it is destroyed.
struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { token_->alive = false; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// A reference to an object that reads null once the object is destroyed. Keep these in
// fields instead of raw pointers; a raw pointer is valid only within the current frame.
// Threads: copying or dropping a handle is safe on any thread (a worker may carry one into
// a work item it hands back); reading one (get, ->, *, bool) is main-thread only, since
// the object may be destroyed by the frame at that very moment.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  // Reparents; keepWorld keeps the world position and rotation (as a scene editor does).
  void SetParent(Transform* parent, bool keepWorld = true);

  Vector3 localPosition() const { return localPosition_; }
  void localPosition(Vector3 p) {
    localPosition_ = p;
    ++version_;
  }
  Quaternion localRotation() const { return localRotation_; }
  void localRotation(Quaternion q) {
    localRotation_ = q;
    ++version_;
  }
  Vector3 localScale() const { return localScale_; }
  void localScale(Vector3 s) {
    localScale_ = s;
    ++version_;
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void localEulerAngles(Vector3 e) { localRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void position(Vector3 p);
  Quaternion rotation() const;
  void rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void eulerAngles(Vector3 e) { rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  void Translate(Vector3 worldDelta) { position(position() + worldDelta); }
  void Rotate(Vector3 euler) { localRotation(localRotation_ * Quaternion::Euler(euler)); }
  void LookAt(Vector3 worldTarget);

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  // Finds a descendant by a slash-separated path of names ("Panel/Play"), active or not.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  const std::vector<Transform*>& children() const { return children_; }

  // Counts position and rotation writes; physics uses it to notice teleports.
  uint64_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::one();
  uint64_t version_ = 0;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void enabled(bool value);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabledState_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Routines: run at once until their first wait, then resumed by the engine.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Delayed calls on game time, identified by name; they keep running while the object
  // is inactive. A repeating call with rate <= 0 runs once.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame hooks: a component that does not override one leaves that walk the first
  // time the engine calls it, so the frame pays only for the hooks that exist. An override
  // calls the base only where the base is another game class that has the hook.
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Component* /*other collider*/) {}
  virtual void OnTriggerStay(Component* /*other collider*/) {}
  virtual void OnTriggerExit(Component* /*other collider*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class ContactDispatch;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool enabledState_ = false;  // OnEnable delivered and OnDisable not yet
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;    // marked by Destroy
  bool pendingWake_ = false;  // attached inside a build scope, not yet reconciled
  int slot_ = -1;             // index in the engine's behaviour list
  uint8_t hooks_ = 0x7;       // frame hooks not yet found missing (bits by Engine::WalkHook)
  uint8_t walks_ = 0;         // the frame walks it is in (same bits)
};

// Objects the engine keeps for itself: not found by Find, not drawn, not part of a scene's content.
enum class HideFlags { kNone, kHideAndDontSave };

class GameObject : public Object {
 public:
  // Creates an object at the root of the scene being built, else of the active scene.
  static GameObject* Create(std::string name = "GameObject");
  // Creates an object under `parent` (local position zero).
  static GameObject* Create(std::string name, Transform* parent);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // First active object of that name in hierarchy order over the loaded scenes.
  static GameObject* Find(std::string_view name);
  // First object, active or not, by name or by a slash path from a root object.
  static GameObject* FindIncludingInactive(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  bool destroyed() const { return destroyed_; }
  HideFlags hideFlags() const { return hideFlags_; }
  void hideFlags(HideFlags f) { hideFlags_ = f; }

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  GameObject(std::string name, Scene* scene);
  void Attach(std::unique_ptr<Component> c);
  void RecomputeActive(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_{this};
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  HideFlags hideFlags_ = HideFlags::kNone;
  std::vector<std::unique_ptr<Component>> components_;
};

// Marks an object (with its children) or a component for destruction at the end of the
// frame, or `delay` game seconds later. Calling it twice is harmless.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
// Keeps an object (its root, really) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// Prefabs are factories registered by name; Instantiate builds a fresh copy, whose
// components wake once the whole copy is built.
using PrefabFactory = std::function<GameObject*()>;
void RegisterPrefab(std::string name, PrefabFactory factory);
bool HasPrefab(std::string_view name);
GameObject* Instantiate(std::string_view prefabName, Transform* parent = nullptr);
GameObject* Instantiate(const PrefabFactory& factory, Transform* parent = nullptr);

// Defers Awake/OnEnable of everything created while it lives, as a scene editor's
// deserialisation does, so builders can bind fields before components wake.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (activeInHierarchy_ || includeInactive)
    if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
