#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Delegate.h"

// Multicast callback list. Invocation walks a snapshot, so callbacks added or removed while it
// runs take effect from the next invocation. Removal drops the last occurrence.
template <class... A>
class Event {
public:
    using Callback = Delegate<void(A...)>;

    void Add(Callback cb) { list_.push_back(std::move(cb)); }
    void Remove(const Callback& cb) {
        auto it = std::find(list_.rbegin(), list_.rend(), cb);
        if (it != list_.rend()) list_.erase(std::next(it).base());
    }
    Event& operator+=(Callback cb) { Add(std::move(cb)); return *this; }
    Event& operator-=(const Callback& cb) { Remove(cb); return *this; }

    void Invoke(A... args) const {
        if (list_.empty()) return;
        auto snapshot = list_;
        for (auto& cb : snapshot) cb(args...);
    }
    void operator()(A... args) const { Invoke(args...); }

    bool Contains(const Callback& cb) const { return std::find(list_.begin(), list_.end(), cb) != list_.end(); }
    int Count() const { return static_cast<int>(list_.size()); }
    bool Empty() const { return list_.empty(); }
    void Clear() { list_.clear(); }

private:
    std::vector<Callback> list_;
};
