#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <utility>

template <class Sig>
class Delegate;

// A callable with an identity: (receiver, method). Two delegates made separately from the same
// receiver and member function (or the same receiver and the same lambda expression) are equal,
// which is what lets listeners remove a freshly made callback.
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;

    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    Delegate(C* receiver, M method) : receiver_(receiver) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
        std::memcpy(key_.data(), &method, sizeof(M));
        keyType_ = &typeid(M);
        fn_ = [receiver, method](A... args) -> R { return (receiver->*method)(std::forward<A>(args)...); };
    }

    // A lambda or function object owned by `owner`; identity is (owner, the callable's type).
    template <class F>
        requires(!std::is_member_function_pointer_v<F> && std::is_invocable_v<F, A...>)
    Delegate(const void* owner, F&& f) : receiver_(owner) {
        keyType_ = &typeid(std::decay_t<F>);
        fn_ = std::forward<F>(f);
    }

    // A plain function; identity is the function pointer.
    Delegate(R (*fn)(A...)) : receiver_(nullptr) {
        std::memcpy(key_.data(), &fn, sizeof fn);
        keyType_ = &typeid(fn);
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
    const void* receiver_ = nullptr;
    Key key_{};
    const std::type_info* keyType_ = nullptr;
    std::function<R(A...)> fn_;
};
