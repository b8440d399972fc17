// Scenes: built by name from registered builders, loaded directly or asynchronously.
// Every scene change is applied at the end of a frame (see the frame order in engine.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  std::vector<GameObject*> roots_;
  bool loaded_ = true;
};

// A pending asynchronous scene load. Progress goes to 0.9 once the scene is ready; with
// allowSceneActivation off it waits there, and activates at the end of the frame in which
// activation is allowed. isDone (progress 1) once the new scene is active.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allow_; }
  void allowSceneActivation(bool allow) { allow_ = allow; }
  // The scene name was unknown: the operation never progresses.
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return scene_; }

  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  // co_await *operation: resumes once the load is done (at once if the name was unknown).
  struct Awaiter {
    std::shared_ptr<AsyncOperation> op;
    bool await_ready() const noexcept { return op->done_ || op->failed_; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() { return Awaiter{shared_from_this()}; }

 private:
  friend class Engine;
  friend struct SceneManager;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  bool allow_ = true;
  bool failed_ = false;
  bool cancelled_ = false;
};

using SceneBuilder = std::function<void()>;

struct SceneManager {
  // Registers the builder of a named scene; builders create their objects with
  // GameObject::Create inside a build scope. Registering a name again replaces it.
  static void Register(std::string name, SceneBuilder builder);
  static bool Exists(std::string_view name);
  static std::vector<std::string> RegisteredNames();
  // Replaces the active scene at the end of this frame. An unknown name is logged and ignored.
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Cancels a pending load of that scene (a held-back load that was never activated).
  static void UnloadSceneAsync(std::string_view name);
  static Scene* GetActiveScene();
};

// Static registration of a scene builder from a source file of scenes/.
struct SceneRegistration {
  SceneRegistration(std::string name, SceneBuilder builder);
};

}  // namespace engine
