#pragma once

// Which animation an animation-state hook reports on.
enum class AnimationID { None = 0, Attack = 1, GetSlap = 2, Sad = 3 };
