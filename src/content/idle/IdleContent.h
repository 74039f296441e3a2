#pragma once

// Registers the menu scene "2_Idle": the decorated room behind the main screen, with the two
// dreamers asleep on its carpet.
void RegisterIdleContent();
