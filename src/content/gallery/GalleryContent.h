#pragma once

// Registers the developer scene "gallery" (`starfall --scene gallery`): every UI widget and text
// in every script the game's languages need, on one scrollable page. Also registers the UI
// kit's slice borders.
void RegisterGalleryContent();
