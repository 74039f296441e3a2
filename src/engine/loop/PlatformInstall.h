#pragma once

class Engine;

// Creates the platform for this engine (replacing an earlier one) and adds it as a system; the
// platform's pause and focus changes reach this engine's components.
void InstallPlatform(Engine& engine, bool headless);
