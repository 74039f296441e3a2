#pragma once

// Visibility state of an animated UI element. Scene data stores the values as integers.
enum class UIAnimStatus { IsHide = 0, IsAnimationShow = 1, IsAnimationHide = 2, IsShow = 3 };

// The two combo animations of the score widget.
enum class UIAnimType { Scale = 0, Zoom = 1 };
