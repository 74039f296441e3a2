#include "game/gameplay/fsm/ShapeTransform.h"

ShapeTransform* ShapeTransform::SetChildPos(const std::vector<Transform*>& transforms) {
    for (size_t i = 0; i < posList.size() && i < transforms.size(); ++i) {
        // A marker or target that is gone is skipped rather than read.
        if (posList[i] && transforms[i]) transforms[i]->localPosition(posList[i]->localPosition());
    }
    return this;
}
