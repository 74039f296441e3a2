// Input: one move and one animation post per physics step, left first, the hint images, the
// completion sequence and pause.
#include <string>

#include "engine/input/InputBackend.h"
#include "engine/time/Time.h"
#include "engine/ui/GestureSource.h"
#include "engine/ui/Image.h"
#include "game/gameplay/ButtonMove.h"
#include "game/gameplay/InputManager.h"
#include "gameplay/battle_world.h"

namespace {

// Feeds button flags, keys and finger events to `InputManager` and checks the posts and images
// that follow. The fixture wires the buttons and hints before activating the manager, and a
// recorder collects the move and animation posts. `StepOnce` clears the recorder and advances to
// the next physics step, so its result reflects input set just before the call.
class InputTest : public EngineFixture {
  protected:
    void SetUp() override {
        GameObject* obj = GameObject::Create("Input");
        obj->SetActive(false);
        left = GameObject::Create("Left")->AddComponent<ButtonMove>();
        right = GameObject::Create("Right")->AddComponent<ButtonMove>();
        hintLeft = GameObject::Create("HintLeft");
        hintRight = GameObject::Create("HintRight");
        input = obj->AddComponent<InputManager>();
        input->leftBtn = left;
        input->rightBtn = right;
        input->imageArowLeft = hintLeft;
        input->imageArowRight = hintRight;
        obj->SetActive(true);
        recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
        // Set before the first step, because the recorder subscribes when it starts.
        recorder->watch = {EventID::OnClickButtonMove, EventID::OnSetAnimPlayer};
        engine().Step();
    }
    void TearDown() override {
        // Key state is kept in the static backend and would leak into the next test.
        for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D})
            InputBackend::Key(k, false);
    }
    // One physics step's posts: (direction, animation).
    std::pair<int, std::string> StepOnce() {
        recorder->Clear();
        // A frame may pass without a physics step, so this runs until something is posted, up to
        // the limit of 10.
        engine().StepUntil([&] { return !recorder->posts.empty(); }, 10);
        EXPECT_EQ(recorder->posts.size(), 2u);
        // Avoids indexing missing posts; -1 matches none of the directions 0, 1 and 2.
        if (recorder->posts.size() < 2) return {-1, ""};
        // Relies on the order of posting: the direction comes first, then the animation name.
        return {std::any_cast<int>(recorder->posts[0].param),
                std::any_cast<std::string>(recorder->posts[1].param)};
    }

    InputManager* input = nullptr;
    ButtonMove *left = nullptr, *right = nullptr;
    GameObject *hintLeft = nullptr, *hintRight = nullptr;
    BusRecorder* recorder = nullptr;
};

TEST_F(InputTest, LeftFirstFromButtonsAndKeys) {
    struct Case {
        const char* name;
        bool leftButton, rightButton;
        std::vector<KeyCode> keys;
        int direction;
    };
    // Direction 0 is idle, 1 left and 2 right. The last row shows that left wins across sources
    // too: A beats the pressed right button.
    const std::vector<Case> cases{
        {"nothing", false, false, {}, 0},
        {"left button", true, false, {}, 1},
        {"right button", false, true, {}, 2},
        {"both buttons", true, true, {}, 1},
        {"left arrow", false, false, {KeyCode::LeftArrow}, 1},
        {"right arrow", false, false, {KeyCode::RightArrow}, 2},
        {"both arrows", false, false, {KeyCode::LeftArrow, KeyCode::RightArrow}, 1},
        {"A", false, false, {KeyCode::A}, 1},
        {"D", false, false, {KeyCode::D}, 2},
        {"right button and A", false, true, {KeyCode::A}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        left->buttonPressed = c.leftButton;
        right->buttonPressed = c.rightButton;
        for (KeyCode k : c.keys)
            InputBackend::Key(k, true);
        auto [direction, anim] = StepOnce();
        EXPECT_EQ(direction, c.direction);
        EXPECT_EQ(anim, c.direction == 0 ? "IdleAnim" : "RunAnim");
        EXPECT_EQ(input->isCheckPress, c.direction != 0);
        // The hints are visible only while nothing is pressed.
        EXPECT_EQ(hintLeft->activeSelf(), c.direction == 0);
        EXPECT_EQ(hintRight->activeSelf(), c.direction == 0);
        // Released before the next row, which would otherwise still see this key.
        for (KeyCode k : c.keys)
            InputBackend::Key(k, false);
    }
}

TEST_F(InputTest, CompletionDancesWhateverIsPressed) {
    auto* bus = EventDispatcher::Instance();
    left->buttonPressed = true;
    // A step with left pressed hides the hints, so the later check can tell whether completion
    // touches them.
    StepOnce();
    ASSERT_FALSE(hintLeft->activeSelf());

    // From the next step on, completion overrides the pressed button: direction 0 with the dance.
    bus->PostEvent<EventID::OnCompleteLevel>(true);
    EXPECT_EQ(StepOnce(), (std::pair<int, std::string>{0, "Dance"}));
    left->buttonPressed = false;
    EXPECT_EQ(StepOnce(), (std::pair<int, std::string>{0, "Dance"}));
    EXPECT_FALSE(hintLeft->activeSelf()); // left as they were

    bus->PostEvent<EventID::OnCompleteLevel>(std::nullopt); // the HUD's bare post changes nothing
    EXPECT_TRUE(input->isComplete);
    // An explicit false ends the completed state; with no button pressed, idle and the hints
    // return.
    bus->PostEvent<EventID::OnCompleteLevel>(false);
    EXPECT_EQ(StepOnce(), (std::pair<int, std::string>{0, "IdleAnim"}));
    EXPECT_TRUE(hintLeft->activeSelf());
}

TEST_F(InputTest, OnePostPairPerStepAndNoneWhilePaused) {
    recorder->Clear();
    engine().StepSeconds(1);
    // Physics runs 50 steps a second whatever the frame rate; the tolerance of 1 covers a step
    // that falls on either edge of the interval.
    EXPECT_NEAR(recorder->Count(EventID::OnClickButtonMove), 50, 1);
    EXPECT_EQ(recorder->Count(EventID::OnSetAnimPlayer), recorder->Count(EventID::OnClickButtonMove));

    // At time scale 0 frames still run but physics steps do not, so nothing is posted.
    Time::timeScale(0);
    recorder->Clear();
    engine().StepFrames(30);
    EXPECT_TRUE(recorder->posts.empty());
    // The time scale is static, so it is put back to normal.
    Time::timeScale(1);
}

TEST_F(InputTest, HiddenButtonLetsGo) {
    left->buttonPressed = true;
    // A hidden button may not get its release event; without this reset the character would keep
    // running.
    left->gameObject().SetActive(false);
    EXPECT_FALSE(left->buttonPressed);
    EXPECT_EQ(StepOnce().first, 0);
}

// Builds its own engine, as it needs a canvas and drag images instead of the fixture's buttons.
// The temporary folder is declared first so that it outlives the engine.
TEST(InputIndicators, FingerUpPutsThemBackAndHidesThem) {
    TempDir dir;
    Engine engine(TestEngineOptions(dir.path()));
    GameObject* canvas = GameObject::CreateUI("Canvas");
    GameObject* anchor = GameObject::CreateUI("Anchor", canvas);
    GameObject* point = GameObject::CreateUI("Point", canvas);
    anchor->rectTransform()->anchoredPosition({40, 300});
    auto* anchorImg = anchor->AddComponent<Image>();
    auto* pointImg = point->AddComponent<Image>();
    // Set before activation, where the manager remembers it as the anchor's normal opacity.
    anchorImg->color.a = 0.8f;
    GameObject* obj = GameObject::Create("Input");
    obj->SetActive(false);
    auto* input = obj->AddComponent<InputManager>();
    input->dragAnchorImg = anchorImg;
    input->dragPointImg = pointImg;
    obj->SetActive(true);
    engine.Step();
    EXPECT_FLOAT_EQ(input->dragAnchorImgAlpha, 0.8f);

    point->rectTransform()->anchoredPosition({500, 700});
    GestureSource::OnFingerUp.Invoke(Finger{});
    // Both images go to x 0 and the anchor's starting height of 300: the anchor leaves x 40 and
    // the point leaves 500, 700.
    EXPECT_EQ(anchor->rectTransform()->anchoredPosition().x, 0);
    EXPECT_EQ(anchor->rectTransform()->anchoredPosition().y, 300);
    EXPECT_EQ(point->rectTransform()->anchoredPosition().x, 0);
    EXPECT_EQ(point->rectTransform()->anchoredPosition().y, 300);
    EXPECT_EQ(anchorImg->color.a, 0);
    EXPECT_EQ(pointImg->color.a, 0);
    Destroy(obj);
    engine.Step();
    // The event is static, so a handler left behind would call into the destroyed manager.
    EXPECT_EQ(GestureSource::OnFingerUp.Count(), 0);
}

} // namespace
