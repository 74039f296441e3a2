// The main screen's level line with the largest level a save can hold.
#include <climits>

#include "engine/ui/Text.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens_fixture.h"

namespace {

class MainScreenLevel : public ScreensFixture {};

TEST_F(MainScreenLevel, ShowsTheLevelAfterTheLargestSavedOneWithoutOverflow) {
    UIMainScreen* main = RootScreens::BuildMainScreen(canvas);
    engine().StepFrames(1);
    User().level = INT_MAX;
    main->Show();
    Step(0.5);
    EXPECT_EQ(main->levelText->text, "Level 2147483648");
}

} // namespace
