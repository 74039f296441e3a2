// The play area's touch surface reports presses, drags and releases in screen pixels.
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/ui/widgets/TouchPanelEventScript.h"
#include "widget_fixture.h"

namespace {

// Sends a press, a move and a release through the event system to a panel that fills the canvas,
// and compares the log of callbacks with the expected order and positions. The panel's own
// PointerDown entry runs before the shared press event. The shared events are static and their
// handlers refer to the local log, so they are cleared at the end.
TEST_F(WidgetFixture, TheTouchPanelReportsWhereThePlayerTouches) {
    auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* panel = GameObject::CreateUI("TouchPanel", canvas_);
    panel->rectTransform()->StretchToParent();
    panel->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* touch = panel->AddComponent<TouchPanelEventScript>();
    engine().Step();

    std::vector<std::string> log;
    auto record = [&log](const char* what) {
        return Delegate<void(Vector3)>(what, [&log, what](Vector3 p) {
            // The casts cut off fractions, so a coordinate of 99.9 would be logged as 99.
            log.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," +
                          std::to_string(int(p.y)) + "," + std::to_string(int(p.z)));
        });
    };
    TouchPanelEvents::OnPointerDownHandle += record("down");
    TouchPanelEventScript::OnDragBeginHandle += record("begin");
    TouchPanelEventScript::OnDragHandle += record("drag");
    TouchPanelEventScript::OnDragEndHandle += record("end");
    touch->On(EventTrigger::Type::PointerDown)
        .Add(Delegate<void(PointerEventData&)>(&log, [&log](PointerEventData&) { log.push_back("entry"); }));

    // Pixels have y down; the reports have y up on the 540 x 960 screen.
    events->ProcessPointer(PointerEventType::Down, {100, 860});
    events->ProcessPointer(PointerEventType::Move, {160, 860});
    events->ProcessPointer(PointerEventType::Up, {160, 860});
    // Pixel y 860 is reported as 960 - 860 = 100. The drag begins at the press position, x 100,
    // and the first drag report carries the moved position, x 160.
    const std::vector<std::string> expected = {"entry", "down 100,100,0", "begin 100,100,0", "drag 160,100,0",
                                               "end 160,100,0"};
    EXPECT_EQ(log, expected);

    TouchPanelEvents::OnPointerDownHandle.Clear();
    TouchPanelEventScript::OnDragBeginHandle.Clear();
    TouchPanelEventScript::OnDragHandle.Clear();
    TouchPanelEventScript::OnDragEndHandle.Clear();
}

} // namespace
