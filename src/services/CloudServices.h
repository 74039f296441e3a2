#pragma once
#include <string>

// The outside cloud services behind the game's analytics and remote-value front. None ships
// with this build yet: every question gets the answer of a device without the service libraries.
namespace CloudServices {
// The dependency check: "Available" when the service libraries are usable, else what is wrong.
std::string CheckDependencies();
} // namespace CloudServices
