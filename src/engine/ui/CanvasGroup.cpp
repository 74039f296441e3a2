/*
 * Climbs from an object to the top of its tree and refuses interaction at the first enabled group
 * that is not interactable.
 */
#include "engine/ui/CanvasGroup.h"

bool CanvasGroup::AllowsInteraction(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        const GameObject* o = &t->gameObject();
        // Most objects on the way up carry no group at all.
        if (!(o->componentMarks() & kRoleGroup)) continue;
        bool stop = false;
        for (const auto& c : o->components()) {
            auto* g = SceneDetail::As<CanvasGroup>(c.get());
            if (!g || !g->enabled()) continue;
            if (!g->interactable) return false;
            // Takes effect after this loop, so other groups on the same object still count.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}
