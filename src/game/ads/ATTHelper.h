#pragma once
#include "engine/routine/Routine.h"

// The tracking-consent step of the ads start-up. Desktop has no tracking prompt: one frame.
class ATTHelper {
  public:
    static Routine DOCheckATT();
};
