#pragma once
#include <functional>
#include <utility>

// Owns one registration on an Event or on the event bus. Releasing it (Reset, reassignment or
// destruction) removes exactly that registration, even when equal callbacks are registered too.
// Once the source is gone, releasing does nothing.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> release) : release_(std::move(release)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : release_(std::exchange(o.release_, {})) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            release_ = std::exchange(o.release_, {});
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto release = std::exchange(release_, {})) release();
    }
    bool Active() const { return static_cast<bool>(release_); }
    explicit operator bool() const { return Active(); }

  private:
    std::function<void()> release_;
};
