#pragma once
// Root passes every permission check, so "permission denied" cannot happen to it. While a
// PlainUser lives, the calling thread gives up the capabilities that bypass those checks and the
// kernel treats it as the files' plain owner; they come back when it ends. For anyone but root
// it changes nothing.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PlainUser {
  public:
    PlainUser() {
        if (::geteuid() != 0) {
            ok_ = true;
            return;
        }
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ok_ = dropped_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PlainUser() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    PlainUser(const PlainUser&) = delete;
    PlainUser& operator=(const PlainUser&) = delete;

    // False when root could not give the capabilities up (the case cannot be made here).
    bool ok() const { return ok_; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool ok_ = false;
    bool dropped_ = false;
};
