/*
 * Holds a scene's name, handle and loaded flag; its root objects are not stored here but picked
 * out of World's root list on request.
 */
#pragma once
#include <string>
#include <vector>

class GameObject;

class Scene {
  public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;

    void MarkLoaded(bool loaded) { loaded_ = loaded; }

  private:
    std::string name_;
    int handle_;
    bool loaded_ = false;
};
