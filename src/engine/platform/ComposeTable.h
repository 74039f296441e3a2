#pragma once

// While one is alive, libX11 (and xkbcommon) read an empty compose table instead of the locale's:
// thousands of lines parsed a character at a time, some 20 ms of a launch, when the video starts
// and SDL opens its input method. The game takes no typed text, so the table is never used; key
// presses do not go through it. A table the player named in XCOMPOSEFILE is left alone.
// The variable is set and removed on the main thread while the window opens, when no other
// thread of the game reads the environment, and is gone again before anything could hand it on
// to a child process (a browser opened from the game).
class ComposeTableSkip {
  public:
    ComposeTableSkip();
    ~ComposeTableSkip();
    ComposeTableSkip(const ComposeTableSkip&) = delete;
    ComposeTableSkip& operator=(const ComposeTableSkip&) = delete;

    bool active() const { return active_; }

  private:
    bool active_ = false;
};
