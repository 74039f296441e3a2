/*
 * Points XCOMPOSEFILE at the null device for the object's lifetime; the destructor removes only
 * what the constructor set.
 */
#include "engine/platform/ComposeTable.h"

#include <cstdlib>

namespace {
constexpr char kVariable[] = "XCOMPOSEFILE";
constexpr char kEmptyTable[] = "/dev/null";
} // namespace

ComposeTableSkip::ComposeTableSkip() {
    if (std::getenv(kVariable)) return;
    active_ = ::setenv(kVariable, kEmptyTable, 0) == 0;
}

ComposeTableSkip::~ComposeTableSkip() {
    if (active_) ::unsetenv(kVariable);
}
