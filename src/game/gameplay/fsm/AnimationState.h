#pragma once

// The moment of an animation state that a MessageAnimator reports.
enum class AnimationState { Enter = 0, Exit = 1, Trigger = 2 };
