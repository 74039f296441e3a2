#pragma once

// Registers the battle scene "3_Battle" and the developer scene "battle" (a run that starts at
// once, for playing the core loop without the screens).
void RegisterBattleContent();
