#pragma once

// Registers the root scene "Root": every persistent manager, the audio, and the canvas with the
// splash, loading screen, main screen, HUD, pause, result screen, coin bar, popups and toasts.
void RegisterRootContent();
