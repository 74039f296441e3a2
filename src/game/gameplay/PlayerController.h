#pragma once
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Rigidbody2D;
class SkeletonAnimation;
class Transform;

// The character: walks sideways on the move direction, stays inside the screen, counts its lives
// against meteorites and hearts, and dies on the hit that takes the last one.
class PlayerController : public Component {
  public:
    Ref<Transform> _player; // the visual child mirrored to face the move direction
    Ref<Rigidbody2D> m_rb;
    float _moveSpeed = 15;
    bool isDead = false;
    int _heart = 3;
    int maxHeart = 3;
    float refMoveRange = 7.5f;
    float refScreenRatio = 1.6f;
    float moveRange = 0;

    bool IsDead() const { return isDead; }
    // Seconds left in which meteorites pass harmlessly (the assist setting's grace after a hit).
    float InvulnerableTime() const { return invulnerable_; }
    bool IsBlinking() const { return blink_ > 0; }
    bool IsHurt() const { return hurt_ > 0; }

    // How long the fall on the last life sounds: the lose jingle and the crowd wait for it, so
    // the death's sounds follow one another instead of piling up past full scale.
    static float FallSoundSeconds();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void OnClickButtonMove(int direction);
    void OnRestartGame();
    void Die();
    void Vibrate();
    void FeelHit();
    void EndHitFeedback();
    SkeletonAnimation* Skeleton() const;

    std::vector<Subscription> subscriptions_;
    float invulnerable_ = 0;
    float blink_ = 0;
    float hurt_ = 0;
};
