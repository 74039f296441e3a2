// Keyboard focus: hidden buttons (inactive, clear tap areas with nothing drawn) are never
// focused, and an open focus scope keeps the arrows inside it, selects its default and gives
// the selection back when it closes.
#include "engine/input/Input.h"
#include "engine/loop/PlatformInstall.h"
#include "ui/ui_fixture.h"

namespace {

class UiFocusTest : public UiFixture {
  protected:
    GameObject* Selected() const { return events_->currentSelectedGameObject(); }
};

TEST_F(UiFocusTest, HiddenButtonsAreNeverFocused) {
    GameObject* canvas = MakeCanvas();
    int clicks[4] = {};
    // A clear tap area at the very top, a labelled clear button, an inactive one, a plain one.
    Button* tap = MakeButton(canvas, "Tap", {400, 1700, 300, 150}, &clicks[0]);
    tap->GetComponent<Image>()->color = Color::clear();
    Button* labelled = MakeButton(canvas, "Labelled", {100, 1200, 300, 150}, &clicks[1]);
    labelled->GetComponent<Image>()->color = Color::clear();
    MakeBox(&labelled->gameObject(), "Label", {0, 0, 300, 150});
    Button* off = MakeButton(canvas, "Off", {100, 900, 300, 150}, &clicks[2]);
    off->gameObject().SetActive(false);
    Button* plain = MakeButton(canvas, "Plain", {100, 600, 300, 150}, &clicks[3]);
    engine().Step();

    events_->Navigate(MoveDirection::Down); // nothing selected: the top-left one that shows
    EXPECT_EQ(Selected(), &labelled->gameObject());
    events_->Navigate(MoveDirection::Up); // only the clear tap area is above
    EXPECT_EQ(Selected(), &labelled->gameObject());
    events_->Navigate(MoveDirection::Down);
    EXPECT_EQ(Selected(), &plain->gameObject());
    events_->Navigate(MoveDirection::Up);
    events_->Navigate(MoveDirection::Right); // the tap area lies up and right
    EXPECT_EQ(Selected(), &labelled->gameObject());
    EXPECT_FALSE(events_->IsFocusable(*tap));
    EXPECT_FALSE(events_->IsFocusable(*off));
}

TEST_F(UiFocusTest, AScopeSelectsItsDefaultKeepsTheArrowsAndGivesTheSelectionBack) {
    InstallPlatform(engine(), true);
    GameObject* canvas = MakeCanvas();
    int clicks[3] = {};
    Button* below = MakeButton(canvas, "Below", {100, 1400, 300, 150}, &clicks[0]);
    GameObject* panel = MakeRect(canvas, "Panel", {200, 600, 700, 600});
    Button* ok = MakeButton(panel, "Ok", {50, 50, 250, 150}, &clicks[1]);
    Button* cancel = MakeButton(panel, "Cancel", {400, 50, 250, 150}, &clicks[2]);
    engine().Step();
    below->Select();

    events_->PushFocusScope(panel, &ok->gameObject());
    EXPECT_EQ(events_->focusScope(), panel);
    EXPECT_EQ(Selected(), &ok->gameObject());
    EXPECT_TRUE(events_->showingFocus()); // the keys were in use
    for (MoveDirection d : {MoveDirection::Up, MoveDirection::Down, MoveDirection::Left})
        events_->Navigate(d);
    EXPECT_EQ(Selected(), &ok->gameObject()); // nothing of the panel that way
    events_->Navigate(MoveDirection::Right);
    EXPECT_EQ(Selected(), &cancel->gameObject());

    // A press elsewhere cleared the selection: Return still answers with the default.
    events_->SetSelectedGameObject(nullptr);
    ASSERT_TRUE(Input::InjectKey(KeyCode::Return, true));
    engine().Step();
    ASSERT_TRUE(Input::InjectKey(KeyCode::Return, false));
    engine().Step();
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[0] + clicks[2], 0);

    // Navigation switched off (the arrows steer the game): an open scope still takes them.
    events_->sendNavigationEvents = false;
    ASSERT_TRUE(Input::InjectKey(KeyCode::RightArrow, true));
    engine().Step();
    ASSERT_TRUE(Input::InjectKey(KeyCode::RightArrow, false));
    engine().Step();
    EXPECT_EQ(Selected(), &cancel->gameObject());
    events_->sendNavigationEvents = true;

    events_->PopFocusScope(panel);
    EXPECT_EQ(events_->focusScope(), nullptr);
    EXPECT_EQ(Selected(), &below->gameObject());
    events_->Navigate(MoveDirection::Down); // the whole canvas again, past the panel
    EXPECT_EQ(Selected(), &ok->gameObject());

    // A scope whose object goes away stops counting.
    events_->PushFocusScope(panel, &cancel->gameObject());
    panel->SetActive(false);
    EXPECT_EQ(events_->focusScope(), nullptr);
}

} // namespace
