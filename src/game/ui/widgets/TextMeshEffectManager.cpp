/*
 * Shows rising texts by spawning pooled copies of a prefab, filling in their label and tweening
 * their local height; Start creates the pool that DoAnimation draws from.
 */
#include "game/ui/widgets/TextMeshEffectManager.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Text.h"
#include "game/core/ObjectPool.h"

void TextMeshEffectManager::Start() {
    if (textMesh) ObjectPool::CreatePool(textMesh, initialPoolSize);
}

void TextMeshEffectManager::DoAnimation(const std::string& text, Color color, Vector3 startPos) {
    if (!textMesh) return;
    GameObject* copy = ObjectPool::Spawn(textMesh, &transform(), startPos);
    if (!copy) return;
    if (auto* label = copy->GetComponent<Text>()) {
        label->text = text;
        label->color = color;
    }
    // The callback holds a Ref and tests it, so a copy destroyed during the rise is not recycled.
    Ref<GameObject> ref(copy);
    Tweens::DOLocalMoveY(copy->transform(), startPos.y + moveYOffset, timeAnimation)->OnComplete([ref] {
        if (ref) ObjectPool::Recycle(ref.get());
    });
}
