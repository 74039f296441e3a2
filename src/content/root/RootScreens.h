#pragma once

class GameObject;
class UIAnimation;
class UIGameOver;
class UIGDPRConsent;
class UIInGame;
class UIMainScreen;
class UIPause;
class UISettingsPopup;
class UILoadGame;
class ParticleLockAt;
class Transform;

// Builders of the root scene's screens, each under the given canvas object, in drawing order.
namespace RootScreens {
// Coins that burst out where a gain comes from and fly to `target`, with the coin sound.
ParticleLockAt* BuildCoinBurst(GameObject* canvas, Transform* target);
UIPause* BuildPause(GameObject* canvas);
UIInGame* BuildHud(GameObject* canvas);
UIMainScreen* BuildMainScreen(GameObject* canvas);
// The coin counter with its CoinManager; returns the bar's animation.
UIAnimation* BuildCoinBar(GameObject* canvas);
UIGameOver* BuildResult(GameObject* canvas);
// The tutorial hint of the main screen (kept above the HUD: the first run waits for it).
UIAnimation* BuildTutorialHint(GameObject* canvas, UIMainScreen* mainScreen);
void BuildTutorialChecklist(GameObject* canvas);
void BuildScorePopup(GameObject* canvas);
void BuildLevelSelection(GameObject* canvas);
// Stand-ins for the decoration shop and the lucky wheel: a card with a back button.
UIAnimation* BuildShopPlaceholder(GameObject* canvas);
UILoadGame* BuildLoading(GameObject* canvas);
UIAnimation* BuildSplash(GameObject* canvas);
// The settings popup (switches and languages), hidden until a gear opens it.
UISettingsPopup* BuildSettings(GameObject* canvas);
// The gears that open the settings: on the main screen under the coin bar, on the pause card.
void AttachSettingsButtons(UISettingsPopup* settings, UIMainScreen* mainScreen, UIPause* pause);
void BuildPopup(GameObject* canvas);
// The GDPR consent popup, hidden until the first advertisement asks.
UIGDPRConsent* BuildConsent(GameObject* canvas);
void BuildToast(GameObject* canvas);
void BuildDebug(GameObject* canvas);
} // namespace RootScreens
