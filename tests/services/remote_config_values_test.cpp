/*
 * Covers the parts of remote configuration that need no server: turning a Retry-After header into
 * an end time, reading defaults back as typed values, and finding the service address in a
 * settings asset. The last two run on the fixture's engine, whose frames deliver completions and
 * whose assets folder decides which settings are read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "services/RemoteConfig.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(RemoteConfigRetryAfter, DelaysAndDatesBecomeEndTimes) {
    const int64_t now = 1'700'000'000;
    struct Case {
        const char* value;
        std::optional<int64_t> end;
    };
    // Delays are added to `now`, after trimming spaces, and capped at 86400 seconds, even when the
    // digits overflow 64 bits. A date is an absolute time and is returned as it stands, here one
    // long before `now`. Text that is neither a whole non-negative number nor exactly a date gives
    // no end time.
    const std::vector<Case> cases = {
        {"120", now + 120},
        {" 0 ", now},
        {"Wed, 21 Oct 2015 07:28:00 GMT", 1445412480},
        // A server cannot throttle for longer than a day.
        {"99999999", now + 24 * 3600},
        {"99999999999999999999999", now + 24 * 3600},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"Wed, 21 Oct 2015 07:28:00 GMT trailing", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRetryAfter(c.value, now), c.end) << '"' << c.value << '"';
}

class RemoteConfigValuesTest : public EngineFixture {};

TEST_F(RemoteConfigValuesTest, DefaultsReadBackInTheServiceTypedForms) {
    HttpRemoteConfig c(dir_.path(), "");
    bool done = false;
    c.SetDefaults(
        {{"level", int64_t{-3}}, {"ratio", 0.25}, {"on", true}, {"off", false}, {"name", std::string("x")}},
        [&](const CloudServices::TaskResult&) { done = true; });
    // The completion comes from the frame loop, and two steps must be enough for it.
    EXPECT_FALSE(done);
    engine().Step();
    engine().Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(c.GetValue("level")->LongValue(), -3);
    EXPECT_DOUBLE_EQ(c.GetValue("ratio")->DoubleValue(), 0.25);
    EXPECT_TRUE(c.GetValue("on")->BooleanValue());
    EXPECT_FALSE(c.GetValue("off")->BooleanValue());
    EXPECT_EQ(c.GetValue("name")->StringValue(), "x");
    EXPECT_FALSE(c.GetValue("missing"));
    EXPECT_EQ(c.Keys(), (std::vector<std::string>{"level", "name", "off", "on", "ratio"}));
}

TEST_F(RemoteConfigValuesTest, TheAddressComesFromTheSettingsAsset) {
    // The game ships without one.
    EXPECT_EQ(ReadRemoteConfigAddress(), "");

    TempDir assets;
    fs::create_directories(assets.path() + "/data");
    // Each call writes the settings and then starts a fresh engine on that assets folder. The old
    // engine is reset first so that two never exist at once.
    auto readWith = [&](const char* json) {
        std::ofstream(assets.path() + "/data/RemoteConfigSettings.json") << json;
        EngineOptions o = TestEngineOptions(dir_.path());
        o.assetsDir = assets.path();
        engine_.reset();
        engine_ = std::make_unique<Engine>(o);
        return ReadRemoteConfigAddress();
    };
    LogCapture log;
    EXPECT_EQ(readWith(R"({"address": "https://example.test/config.json"})"),
              "https://example.test/config.json");
    log.Clear();
    // A value of the wrong type counts as no address and is logged, not converted to text.
    EXPECT_EQ(readWith(R"({"address": 5})"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no \"address\" text"));
    log.Clear();
    EXPECT_EQ(readWith("{ broken"), "");
    EXPECT_TRUE(log.Contains("RemoteConfigSettings"));
}

} // namespace
