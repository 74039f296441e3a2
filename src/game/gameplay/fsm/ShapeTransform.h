#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// A set of marker positions that other objects can be laid out on.
class ShapeTransform : public Component {
  public:
    std::vector<Ref<Transform>> posList;

    int totalPos() const { return static_cast<int>(posList.size()); }
    // Gives transforms[i] the local position of posList[i], for every index both have.
    ShapeTransform* SetChildPos(const std::vector<Transform*>& transforms);
};
