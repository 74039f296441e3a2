#include "game/gameplay/PlayerController.h"

#include <algorithm>
#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/ScreenRange.h"

namespace {
template <EventID Id, class... V> void Post(V&&... param) {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<Id>(std::forward<V>(param)...);
}
} // namespace

void PlayerController::Awake() {
    if (!m_rb) m_rb = GetComponent<Rigidbody2D>();
}

void PlayerController::OnEnable() {
    if (auto* bus = EventDispatcher::Instance()) {
        subscriptions_.push_back(
            bus->Subscribe<EventID::OnClickButtonMove>(this, &PlayerController::OnClickButtonMove));
        subscriptions_.push_back(
            bus->Subscribe<EventID::OnRestartGame>(this, &PlayerController::OnRestartGame));
    }
    moveRange = ScreenRange::Scaled(refMoveRange, refScreenRatio);
}

void PlayerController::OnDisable() {
    subscriptions_.clear();
}

void PlayerController::Update() {
    Vector3 p = transform().position();
    float x = std::clamp(p.x, -moveRange, moveRange);
    if (x != p.x) transform().position({x, p.y, p.z});
}

void PlayerController::OnClickButtonMove(int direction) {
    if (!m_rb || isDead) return;
    Vector2 v = m_rb->velocity();
    // The body never moves vertically in play, so scaling vy keeps it at rest.
    const float vy = v.y * _moveSpeed;
    auto face = [this](float sx) {
        if (!_player) return;
        Vector3 s = _player->localScale();
        _player->localScale({sx, s.y, s.z});
    };
    if (direction == 1) {
        m_rb->velocity({-0.5f * _moveSpeed, vy});
        face(-1);
    } else if (direction == 2) {
        m_rb->velocity({0.5f * _moveSpeed, vy});
        face(1);
    } else {
        m_rb->velocity({0, vy});
    }
}

void PlayerController::OnRestartGame() {
    isDead = false;
    _heart = maxHeart;
}

void PlayerController::OnTriggerEnter2D(Collider2D& other) {
    GameObject& hit = other.gameObject();
    if (hit.CompareTag("Meteorite")) {
        // A won run is over: nothing takes a life from it any more.
        const GameState state = GameStateManager::CurrentState();
        if (isDead || state == GameState::WaitComplete || state == GameState::Complete) return;
        Enemy* enemy = hit.GetComponent<Enemy>();
        if (!enemy || enemy->isGround) return;
        Vibrate();
        if (_heart < 2) {
            SoundManager::Play("Die");
            SoundManager::Play("You Lose");
            Die();
            Post<EventID::OnSetHeart>(0);
        } else {
            --_heart;
            Post<EventID::OnSetHeart>(_heart);
        }
    } else if (hit.CompareTag("BuffHeart")) {
        SoundManager::Play("reward");
        ++_heart;
        if (_heart > maxHeart)
            _heart = maxHeart;
        else
            Post<EventID::OnHitBuff>(_heart);
    }
}

void PlayerController::Die() {
    if (!m_rb) return;
    isDead = true;
    Post<EventID::OnSetAnimPlayer>("DieAnim");
    Vector2 v = m_rb->velocity();
    m_rb->velocity({0, v.y});
    Post<EventID::OnDestroyMete>();
}

void PlayerController::Vibrate() {
    // Desktops have no vibration motor; the hit is felt through the sound and the lost life.
}
