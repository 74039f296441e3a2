#pragma once

// When the object pool creates its startup pools.
enum class StartupPoolMode {
    OnCreate = 0,
    OnFirstFrame = 1,
    CallManually = 2,
};
