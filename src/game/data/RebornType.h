#pragma once

// How a revival continues the run.
enum class RebornType { Continue = 0, Checkpoint = 1 };
