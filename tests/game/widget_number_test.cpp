// Counting texts: the default duration, every whole number once, the end text, and a new count
// on the same text replacing the old one.
#include <vector>

#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/ui/widgets/TextExtend.h"
#include "game/ui/widgets/UITextNumber.h"
#include "widget_fixture.h"

namespace {

// Runs number counts on a text and looks at what the player would see: the values passed on, the
// final text and the time of the end callback. One test starts a count through TextExtend and then
// another through UITextNumber on the same object, where only the later may finish.
class NumberWidgetTest : public WidgetFixture {
  protected:
    Text* MakeText() { return GameObject::CreateUI("Number", canvas_)->AddComponent<Text>(); }
};

TEST_F(NumberWidgetTest, TheDefaultDurationFollowsTheEndValueWithinItsLimits) {
    EXPECT_FLOAT_EQ(TextExtend::DefaultDuration(10), 0.25f);
    EXPECT_FLOAT_EQ(TextExtend::DefaultDuration(100), 1.0f);
    // Ten times the value of the line above adds only half a second, because long counts are held
    // at 1.5.
    EXPECT_FLOAT_EQ(TextExtend::DefaultDuration(1000), 1.5f);
}

TEST_F(NumberWidgetTest, ACountToAThousandShowsRisingNumbersAndEndsAfterOneAndAHalfSeconds) {
    Text* text = MakeText();
    std::vector<int> seen;
    int done = 0;
    double endedAt = -1;
    const double start = Time::time();
    // A duration of -1 asks for the default, 1.5 seconds for 1000; the delay of 0.1 comes on top.
    TextExtend::DOText(
        text, 0, 1000, -1, 0.1f, "{0} coins", [&seen](int v) { seen.push_back(v); },
        [&] {
            ++done;
            endedAt = Time::time() - start;
        });
    ASSERT_TRUE(StepUntil([&] { return done > 0; }));
    EXPECT_NEAR(endedAt, 1.6, 0.05) << "0.1 s delay + 1.5 s";
    EXPECT_EQ(text->text, "1000 coins");
    // Without enough values the loop below would pass while proving nothing.
    ASSERT_GT(seen.size(), 10u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LT(seen[i - 1], seen[i]);
    // Further frames would expose an end callback that fires more than once.
    engine().StepFrames(10);
    EXPECT_EQ(done, 1);
}

TEST_F(NumberWidgetTest, ASecondCountOnTheSameTextReplacesTheFirst) {
    Text* text = MakeText();
    int firstDone = 0;
    TextExtend::DOText(text, 0, 500, 1.0f, 0, "{0}", {}, [&] { ++firstDone; });
    Seconds(0.5);
    auto* number = text->gameObject().AddComponent<UITextNumber>();
    number->soundCount.clear();
    number->DOAnimation(10, 20, 0.5f);
    // This runs to 1.5 seconds, past the point where the first count would have ended, so its
    // silent callback shows that it was dropped.
    Seconds(1.0);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(text->text, "20");
}

} // namespace
