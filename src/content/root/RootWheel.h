#pragma once

class GameObject;
class UIAnimation;

namespace RootScreens {
// The lucky wheel screen with its gift-box bar, the reward popup over it, and the random gift
// that the main screen's Free Gift button asks for; returns the wheel screen's animation.
UIAnimation* BuildLuckyWheel(GameObject* canvas);
} // namespace RootScreens
