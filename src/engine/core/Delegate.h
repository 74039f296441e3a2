#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

template <class Sig> class Delegate;

// A callable with an identity. A member function delegate is (receiver, method): two made
// separately from the same receiver and member function are equal, which is what lets a listener
// remove a freshly made callback. A lambda delegate is equal only to its own copies; code that
// needs to drop a lambda later keeps the delegate or, better, the Subscription it got back.
template <class R, class... A> class Delegate<R(A...)> {
  public:
    Delegate() = default;

    // The method's parameters must be exactly the delegate's: a handler with another signature
    // does not compile.
    // Version 14 folds requires clauses into the constructors they constrain.
    // clang-format off
    template <class C, class K>
        requires std::is_base_of_v<K, C>
    Delegate(C* receiver, R (K::*method)(A...)) : receiver_(receiver) {
        SetKey(method);
        fn_ = [receiver, method](A... args) -> R { return (receiver->*method)(std::forward<A>(args)...); };
    }
    template <class C, class K>
        requires std::is_base_of_v<K, C>
    Delegate(C* receiver, R (K::*method)(A...) const) : receiver_(receiver) {
        SetKey(method);
        fn_ = [receiver, method](A... args) -> R { return (receiver->*method)(std::forward<A>(args)...); };
    }

    // A lambda or function object owned by `owner`; every delegate made this way is distinct.
    template <class F>
        requires(!std::is_member_function_pointer_v<std::decay_t<F>> && std::is_invocable_r_v<R, F, A...>)
    Delegate(const void* owner, F&& f) : receiver_(owner) {
        static std::atomic<std::uint64_t> serial{0};
        SetKey(++serial);
        fn_ = std::forward<F>(f);
    }
    // clang-format on

    // A plain function; identity is the function pointer.
    Delegate(R (*fn)(A...)) : receiver_(nullptr) {
        SetKey(fn);
        fn_ = fn;
    }

    R operator()(A... args) const { return fn_(std::forward<A>(args)...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const void* receiver() const { return receiver_; }

    bool operator==(const Delegate& o) const {
        if (receiver_ != o.receiver_) return false;
        if (keyType_ == nullptr || o.keyType_ == nullptr) return keyType_ == o.keyType_;
        return *keyType_ == *o.keyType_ && key_ == o.key_;
    }

  private:
    using Key = std::array<char, 16>;
    template <class K> void SetKey(const K& key) {
        static_assert(sizeof(K) <= sizeof(Key), "member pointer too large");
        std::memcpy(key_.data(), &key, sizeof(K));
        keyType_ = &typeid(K);
    }

    const void* receiver_ = nullptr;
    Key key_{};
    const std::type_info* keyType_ = nullptr;
    std::function<R(A...)> fn_;
};
