/*
 * Provides a random token that stays the same between starts as long as its file can be read and
 * written. Token loads or makes it on first use and keeps it in memory, and SetTokenListener
 * passes it straight on.
 */
#include "services/LocalMessaging.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <utility>

#include "engine/core/Log.h"

namespace {

// Exactly 64 lowercase hex digits; stored text of any other form is replaced by a new token.
bool IsToken(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewToken() {
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 64; ++i)
        token += digits[device() % 16];
    return token;
}

} // namespace

LocalMessaging::LocalMessaging(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::string LocalMessaging::LoadOrCreate() {
    const std::filesystem::path path = std::filesystem::path(dataFolder_) / FileName;
    {
        std::ifstream in(path);
        std::string stored;
        if (in && std::getline(in, stored) && IsToken(stored)) return stored;
    }
    // None yet, or unreadable: a fresh one, which the next start reuses when it can be stored.
    std::string token = NewToken();
    // Written beside the real file and renamed, so a failed write leaves no partial token under
    // the real name.
    const std::filesystem::path temp = path.string() + ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::trunc);
        out << token << "\n";
        // Closing flushes, so the check below also catches a late write error.
        out.close();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        Log::Warning(std::string("[LocalMessaging] could not store the push token in ") + dataFolder_);
    }
    return token;
}

std::string LocalMessaging::Token() {
    // Held through the file work, so simultaneous first calls get one token.
    std::lock_guard<std::mutex> hold(lock_);
    if (token_.empty()) token_ = LoadOrCreate();
    return token_;
}

void LocalMessaging::SetTokenListener(std::function<void(const std::string& token)> listener) {
    // The lock is released before the listener runs, so it may call Token itself.
    const std::string token = Token();
    if (listener) listener(token);
}

void LocalMessaging::SetMessageListener(std::function<void(const CloudServices::PushMessage&)> listener) {
    std::lock_guard<std::mutex> hold(lock_);
    // Kept for the day a push service exists; nothing calls it on this build.
    messageListener_ = std::move(listener);
}

void LocalMessaging::RequestPermission(CloudServices::TaskDone onDone) {
    // Captures only onDone, so the thread may outlive this object.
    std::thread([onDone = std::move(onDone)] {
        if (onDone) onDone(CloudServices::TaskResult{});
    }).detach();
}
