#pragma once

// Registers the developer scene "ui-demo" (`starfall --scene ui-demo`): toasts of each kind, the
// message popup with one and two buttons, the word toast, a sliding and a fading screen, the
// settings toggles and slider, the score, the coin burst, the language switch and the debug
// overlay. Until someone touches the screen a tour presses the buttons in turn.
void RegisterUiDemoContent();
