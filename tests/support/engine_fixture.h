#pragma once
// A fresh runtime per test: an Engine on the manual clock (60 frames per game second), headless,
// with its own temporary data folder. Derive a fixture from it, or create it inside a test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/loop/Engine.h"

class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

EngineOptions TestEngineOptions(const std::string& dataDir);

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture();
    ~EngineFixture() override;
    Engine& engine() { return *engine_; }
    // Recreates the engine over the same data folder, as a restart of the game does.
    void Restart();

    TempDir dir_;
    std::unique_ptr<Engine> engine_;
};
