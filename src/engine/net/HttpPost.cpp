/*
 * Sends one POST through a curl easy handle of its own and reports just the status code, throwing
 * the response body away. Redirects are not followed, so a 3xx status is returned as it is.
 */
#include "engine/net/HttpPost.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/platform/Application.h"

namespace {
// Without a write callback curl prints the body to stdout; returning less than the full size would
// fail the transfer.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}
} // namespace

int HttpPostBlocking(const std::string& url, const std::string& body, const std::string& contentType,
                     long timeoutSeconds) {
    if (Application::offline()) return 0;
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* easy = curl_easy_init();
    if (!easy) return 0;
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so the body must outlive the perform call; the
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    // Keeps curl from using signals for timeouts, which is unsafe with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    long status = 0;
    if (curl_easy_perform(easy) == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return static_cast<int>(status);
}
