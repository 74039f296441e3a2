#pragma once

// The numbered events of the bus. Each number's payload type is in game/core/EventPayload.h.
enum class EventID {
    None = 0,
    OnFSMStateEnter = 1,   // the character state entered
    OnFSMStateUpdate = 2,  // MessageFSMUpdate
    OnFSMStateExit = 3,    // the character state left
    OnAnimatorTrigger = 4, // MessageAnimator
    OnAttack = 5,
    OnDeath = 6,
    OnInit = 7, // the Character that initialised
    OnDamage = 8,
    OnSelectLevel = 9,
    OnUnlockedAllLevel = 12,
    OnSoundChange = 13, // int: stored toggle value
    OnGetRandomGift = 14,
    OnClickButtonMove = 15, // int: 0 no move, 1 left, 2 right
    OnSetAnimPlayer = 16,   // std::string: "RunAnim", "IdleAnim", "Dance", "DieAnim"
    OnSetHeart = 17,        // int: lives left after the hit
    OnRestartGame = 18,
    OnDestroyMete = 19,
    OnSetScore = 20, // float: survival time in seconds
    OnStartGame = 21,
    OnCompleteLevel = 22, // empty from the HUD; bool from level play (sequence starts / ends)
    OnNewGame = 23,
    OnChangeSkin = 24, // int: level just reached
    OnSpawnBuff = 25,
    OnHitBuff = 26,             // int: lives after the pickup
    OnSpinDone = 500000,        // the wheel reward won
    OnReceiverGift = 500001,    // the opened gift box's gift
    OnClaimReward = 500002,     // the wheel reward claimed
    OnX2Coin = 500003,          // int: multiplied coin amount
    OnClaimGiftBox = 500004,    // the gift claimed
    OnShowRewardPopup = 500005, // the reward to show
    OnBackFromStore = 500006,
    OnMusicChange = 500007, // int: stored toggle value
};
