#pragma once
#include <string>

#include "engine/scene/Component.h"

// Tells the player, in a popup once the main screen is up (never over the splash or another
// popup), that this session is not saved because the save file could not be opened, and why.
// At most once per process.
class SaveNotice : public Component {
  public:
    // The popup's title and message for the data manager's current problem, in the active
    // language; empty while there is none.
    static std::string Title();
    static std::string Message();

  protected:
    void Update() override;

  private:
    bool done_ = false;
};
