#pragma once
#include <functional>
#include <mutex>
#include <string>

#include "services/CloudServices.h"

// Push messaging on a desktop build, where no push service exists: registering hands out a token
// made on this machine (kept in the data folder and reused at the next start), the permission
// request always completes, and no message ever arrives.
class LocalMessaging : public CloudServices::Messaging {
  public:
    explicit LocalMessaging(std::string dataFolder);

    // Calls the listener at once, on the caller's thread, with the token.
    void SetTokenListener(std::function<void(const std::string& token)> listener) override;
    void SetMessageListener(std::function<void(const CloudServices::PushMessage&)> listener) override;
    // Completes on a worker thread.
    void RequestPermission(CloudServices::TaskDone onDone) override;

    // The token, made and stored on first use.
    std::string Token();
    static constexpr const char* FileName = "push_token.txt";

  private:
    std::string LoadOrCreate();

    std::string dataFolder_;
    std::mutex lock_;
    std::string token_;
    std::function<void(const CloudServices::PushMessage&)> messageListener_;
};
