#pragma once

// What a revival costs.
enum class RebornBy { Free = 0, Gold = 1, Gem = 2, Ads = 3 };
