#pragma once
#include <functional>

// A callback with nothing to pass and nothing to return: completions, starts, button presses.
using Action = std::function<void()>;
