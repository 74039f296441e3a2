#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Subscription.h"

// Multicast callback list. Invocation walks a snapshot, so callbacks added or removed while it
// runs take effect from the next invocation. Removal by callback drops the last equal occurrence
// added by callback; a Subscription drops exactly the registration it was given for, and only it.
template <class... A> class Event {
  public:
    using Callback = Delegate<void(A...)>;

    Event() = default;
    // A copy starts with the same callbacks; subscriptions stay with the original.
    Event(const Event& o) { CopyFrom(o); }
    Event& operator=(const Event& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }

    void Add(Callback cb) { list_->entries.push_back({std::move(cb), 0}); }
    void Remove(const Callback& cb) {
        auto& e = list_->entries;
        auto it = std::find_if(e.rbegin(), e.rend(),
                               [&](const Entry& x) { return x.token == 0 && x.callback == cb; });
        if (it != e.rend()) e.erase(std::next(it).base());
    }
    Event& operator+=(Callback cb) {
        Add(std::move(cb));
        return *this;
    }
    Event& operator-=(const Callback& cb) {
        Remove(cb);
        return *this;
    }

    // Registers `cb` until the returned handle is released.
    [[nodiscard]] Subscription Subscribe(Callback cb) {
        const std::uint64_t token = ++list_->lastToken;
        list_->entries.push_back({std::move(cb), token});
        return Subscription([weak = std::weak_ptr<List>(list_), token] {
            if (auto list = weak.lock())
                std::erase_if(list->entries, [token](const Entry& x) { return x.token == token; });
        });
    }

    void Invoke(A... args) const {
        if (list_->entries.empty()) return;
        auto snapshot = list_->entries;
        for (auto& e : snapshot)
            e.callback(args...);
    }
    void operator()(A... args) const { Invoke(args...); }

    bool Contains(const Callback& cb) const {
        const auto& e = list_->entries;
        return std::any_of(e.begin(), e.end(), [&](const Entry& x) { return x.callback == cb; });
    }
    int Count() const { return static_cast<int>(list_->entries.size()); }
    bool Empty() const { return list_->entries.empty(); }
    void Clear() { list_->entries.clear(); }

  private:
    struct Entry {
        Callback callback;
        std::uint64_t token; // 0: added by callback, removable only by an equal callback
    };
    struct List {
        std::vector<Entry> entries;
        std::uint64_t lastToken = 0;
    };
    void CopyFrom(const Event& o) {
        list_->entries.clear();
        for (const Entry& e : o.list_->entries)
            list_->entries.push_back({e.callback, 0});
    }

    std::shared_ptr<List> list_ = std::make_shared<List>();
};
