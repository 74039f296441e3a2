#pragma once
// The little hierarchy the scene tests share:
//   a ─ b ─ c        e
//        └─ d
#include <map>
#include <string>

#include "engine/scene/GameObject.h"

inline std::map<std::string, GameObject*> CreateFiveObjects() {
    std::map<std::string, GameObject*> objects;
    objects["a"] = GameObject::Create("a");
    objects["b"] = GameObject::Create("b", objects["a"]);
    objects["c"] = GameObject::Create("c", objects["b"]);
    objects["d"] = GameObject::Create("d", objects["b"]);
    objects["e"] = GameObject::Create("e");
    return objects;
}
