#include "game/gameplay/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/gameplay/AssistSetting.h"
#include "game/gameplay/CameraShaker.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/ScreenRange.h"
#include "game/ui/widgets/UIVibrate.h"

namespace {
// A hit is felt for everyone: a short blink, the hurt face, a small camera shake.
constexpr float kBlinkSeconds = 0.4f;
constexpr float kBlinkPeriod = 0.12f;
constexpr float kBlinkAlpha = 0.25f;
constexpr float kHurtSeconds = 0.45f;
constexpr float kShakeSeconds = 0.3f;
// Track 0 plays the body's animation; the face-only hurt animation lies over it on track 1.
constexpr int kFaceTrack = 1;
constexpr const char* kHurtAnim = "hurt";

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
    EndHitFeedback();
}

void PlayerController::Update() {
    Vector3 p = transform().position();
    float x = std::clamp(p.x, -moveRange, moveRange);
    if (x != p.x) transform().position({x, p.y, p.z});

    // Scaled time: a paused game keeps the grace and the blink where they were.
    const float dt = Time::deltaTime();
    if (invulnerable_ > 0) invulnerable_ = std::max(0.0f, invulnerable_ - dt);
    if (hurt_ > 0) {
        hurt_ -= dt;
        if (hurt_ <= 0) {
            hurt_ = 0;
            if (SkeletonAnimation* skeleton = Skeleton()) skeleton->ClearTrack(kFaceTrack);
        }
    }
    if (blink_ > 0) {
        blink_ = std::max(0.0f, blink_ - dt);
        if (SkeletonAnimation* skeleton = Skeleton()) {
            const bool dim = blink_ > 0 && std::fmod(blink_, kBlinkPeriod) > kBlinkPeriod / 2;
            skeleton->color.a = dim ? kBlinkAlpha : 1;
        }
    }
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
    EndHitFeedback();
}

void PlayerController::OnTriggerEnter2D(Collider2D& other) {
    GameObject& hit = other.gameObject();
    if (hit.CompareTag("Meteorite")) {
        // A won run is over: nothing takes a life from it any more.
        const GameState state = GameStateManager::CurrentState();
        if (isDead || invulnerable_ > 0 || state == GameState::WaitComplete || state == GameState::Complete)
            return;
        Enemy* enemy = hit.GetComponent<Enemy>();
        if (!enemy || enemy->isGround) return;
        Vibrate();
        FeelHit();
        if (_heart < 2) {
            SoundManager::Play("Die");
            // On the unscaled clock: the game slows to a stop as it ends.
            Tween::DelayedCall(FallSoundSeconds(), [] { SoundManager::Play("You Lose"); })->SetUpdate(true);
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

float PlayerController::FallSoundSeconds() {
    const auto& sounds = SoundManager::allSounds();
    auto it = sounds.find("Die");
    return it != sounds.end() && it->second ? it->second->length() : 0.0f;
}

void PlayerController::Die() {
    if (!m_rb) return;
    isDead = true;
    Post<EventID::OnSetAnimPlayer>("DieAnim");
    Vector2 v = m_rb->velocity();
    m_rb->velocity({0, v.y});
    Post<EventID::OnDestroyMete>();
}

void PlayerController::FeelHit() {
    const bool assist = AssistSetting::IsOn();
    if (assist) invulnerable_ = AssistSetting::kInvulnerableSeconds;
    // With the assist on the character blinks for as long as it cannot be hit.
    blink_ = assist ? AssistSetting::kInvulnerableSeconds : kBlinkSeconds;
    if (CameraShaker::instance) CameraShaker::instance->Shake(kShakeSeconds);
    SkeletonAnimation* skeleton = Skeleton();
    const SkeletonData* data = skeleton ? skeleton->data() : nullptr;
    if (data && data->FindAnimation(kHurtAnim)) {
        skeleton->SetAnimation(kFaceTrack, kHurtAnim, false);
        hurt_ = kHurtSeconds;
    }
}

void PlayerController::EndHitFeedback() {
    invulnerable_ = 0;
    blink_ = 0;
    if (SkeletonAnimation* skeleton = Skeleton()) {
        skeleton->color.a = 1;
        if (hurt_ > 0) skeleton->ClearTrack(kFaceTrack);
    }
    hurt_ = 0;
}

SkeletonAnimation* PlayerController::Skeleton() const {
    return _player ? _player->gameObject().GetComponentInChildren<SkeletonAnimation>() : nullptr;
}

void PlayerController::Vibrate() {
    // Called before the life is taken: the last life's hit is the death, felt longer.
    UIVibrate::Vibrate(_heart < 2 ? UIVibrate::kDeathSeconds : UIVibrate::kHitSeconds);
}
