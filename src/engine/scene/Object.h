#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Base of everything that lives in a scene. The life token lets Ref<T> notice destruction.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const { return id_; }
    const std::string& name() const { return name_; }
    virtual void name(std::string n) { name_ = std::move(n); }

    // True once Destroy was called; the object itself goes away at the end of the frame.
    bool IsDestroying() const { return destroying_; }

    std::weak_ptr<void> lifeToken() const { return life_; }

  protected:
    std::string name_;

  private:
    friend class World;
    uint64_t id_;
    bool destroying_ = false;
    std::shared_ptr<char> life_;
};
