/*
 * Ties clip names to the functions that render them, for effects and for music tracks. Both tables
 * are built on the first call and then shared by reference. An effect entry also carries a peak
 * level, and RenderEffect uses it to finish the raw output: it removes DC, fades the edges and
 * scales the result.
 */
#include "Effects.h"
#include "Tracks.h"

#include <algorithm>

// Every clip the game plays, by the name it asks for.
namespace sfxgen {

const std::vector<EffectEntry>& Effects() {
    // The lambda lets the numbered takes be appended in a loop before the list becomes const. It
    // runs once, and references to the vector stay valid until static objects are destroyed at
    // exit.
    static const std::vector<EffectEntry> effects = [] {
        // The number in each entry is the peak in dB relative to full scale: -3 gives about 0.708
        // and -9 about 0.355.
        std::vector<EffectEntry> list{
            {"sfx_intro", "start-up chime: rising bell arpeggio over a soft C major swell", -3.0f, PlayIntro},
            {"sfx_click", "button click: short soft tock", -3.0f, UiClick},
            {"win", "level complete: brass pickup into a held C major chord, timpani and sparkle", -3.0f,
             PlayWin},
            {"HitBody", "meteorite hits the character: low thump with a gritty crunch", -3.0f, PlayHitBody},
            {"Die", "character goes down: wobbling fall in pitch with a soft puff", -5.0f, PlayDie},
            {"You Lose", "game over: four falling sad-trombone notes", -3.0f, PlayYouLose},
            {"reward", "heart caught: upward bloop into an E major sparkle", -3.0f, PlayReward},
            {"sfx_type", "score written on the result screen: a few key clicks and a small bell", -3.0f,
             UiType},
            {"sfx_timer_0", "revival countdown tick (high woodblock)", -3.0f, [] { return UiTimer(true); }},
            {"sfx_timer_1", "revival countdown tock (low woodblock)", -3.0f, [] { return UiTimer(false); }},
            {"sfx_score_loop", "counting number step: tiny soft blip", -9.0f, UiScoreTick},
            {"sfx_score_stop", "counting number done: two-bell ding", -3.0f, UiScoreDone},
            {"sfx_notification", "notification toast: two-note marimba pop", -3.0f, UiNotification},
            {"sfx_error", "error toast: two low falling muted square notes", -5.0f, UiError},
            {"sfx_unlock", "unlock toast: C major bell arpeggio with shimmer", -3.0f, UiUnlock},
            {"sfx_popup_open", "popup opens: soft rising bloop", -4.0f, UiPopupOpen},
            {"sfx_popup_close", "popup closes: soft falling bloop", -4.0f, UiPopupClose},
            {"sfx_countdown", "start countdown beep (A5)", -6.0f, UiCountdown},
            {"sfx_go", "countdown over: bright A major beep", -3.0f, UiGo},
            {"sfx_purchase", "item bought: drawer clunk and register bell", -3.0f, UiPurchase},
            {"sfx_coin", "coin collected: two-note coin chime", -3.0f, PlayCoin},
            {"sfx_coin_fly", "coins fly to the counter: airy rising whoosh with glints", -4.0f, PlayCoinFly},
            {"sfx_meteor_ground", "meteorite lands: deep short dusty thud", -9.0f, PlayMeteorGround},
            {"sfx_wheel_tick", "lucky wheel peg tick", -8.0f, PlayWheelTick},
            {"sfx_wheel_win", "lucky wheel prize: marimba run and bell chord", -3.0f, PlayWheelWin},
            {"sfx_gift_open", "gift box opens: pop, paper rustle, rising sparkle", -3.0f, PlayGiftOpen},
        };
        for (int n = 1; n <= 3; ++n) {
            list.push_back({"sfx_crowd_oohs_0" + std::to_string(n),
                            "disappointed crowd \"ooh\", take " + std::to_string(n), -3.0f,
                            [n] { return CrowdOohs(n); }});
            list.push_back({"sfx_crowd_applause_0" + std::to_string(n),
                            "crowd applause with a few cheers, take " + std::to_string(n), -3.0f,
                            [n] { return CrowdApplause(n); }});
        }
        return list;
    }();
    return effects;
}

Mono RenderEffect(const EffectEntry& effect) {
    Mono out = effect.render();
    // The order matters: the DC filter alters the edge samples, so the fades follow it, and both
    // steps can change the peak, so scaling comes last.
    RemoveDc(out);
    float seconds = static_cast<float>(out.size()) / kSampleRate;
    // The fade-out is a fifth of the clip, held between 10 and 200 ms: a 0.5 s clip gets 0.1 s, a
    // 0.03 s clip 0.01 s and a 2 s clip 0.2 s.
    FadeEdges(out, 0.0015f, std::clamp(seconds * 0.2f, 0.01f, 0.2f));
    NormalisePeak(out, effect.peakDb);
    return out;
}

// No peak level is given for tracks, so their loudness is left to their own renderers.
const std::vector<TrackEntry>& Tracks() {
    static const std::vector<TrackEntry> tracks{
        {"menu", "menu loop: calm C major at 90 bpm, electric piano, marimba, ocarina tune, light percussion",
         RenderMenuTrack},
        {"battle",
         "play loop: driving A minor at 128 bpm, four-on-the-floor, pumping pad, pluck arpeggio, "
         "square lead",
         RenderBattleTrack},
    };
    return tracks;
}

} // namespace sfxgen
