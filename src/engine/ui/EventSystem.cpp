/*
 * Turns pointer, wheel and navigation input into handler calls on UI objects. Platform events go
 * through ProcessPointer, which raycasts once, updates the record kept for that pointer and hands
 * it to EnterExit, Press, Drag or Release. Update polls the wheel and the navigation keys, which
 * act on the selected object through Navigate and Submit. Focus scopes form a stack that confines
 * keyboard focus to the topmost active panel and remembers what to select when it closes. Of
 * several enabled systems, only the one enabled last reacts to platform events and Update.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"

namespace {
// Enabled systems in the order they were enabled. The last one is Current, so disabling it hands
// input back to the one before.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}

// The nearest object that is an ancestor of both, where an object counts as its own ancestor. Null
// when either is null or they share no tree.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = SceneDetail::ParentOf(*x))
        for (GameObject* y = b; y; y = SceneDetail::ParentOf(*y))
            if (x == y) return x;
    return nullptr;
}

// Maps buttons 0, 1, 2 to ids -1, -2, -3; higher buttons clamp to -3. Data reverses this with -1 -
// id.
int MousePointerId(int button) {
    return -1 - std::clamp(button, 0, 2);
}
} // namespace

EventSystem* EventSystem::Current() {
    auto& list = Systems();
    return list.empty() ? nullptr : list.back();
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
    SdlPlatform::OnPointerEvent.Add({this, &EventSystem::OnPlatformPointer});
}

void EventSystem::OnDisable() {
    SdlPlatform::OnPointerEvent.Remove({this, &EventSystem::OnPlatformPointer});
    std::erase(Systems(), this);
    // Let go of everything, so nothing stays pressed or hovered (and nothing clicks).
    for (auto& [id, data] : pointers_) {
        // False withholds click and drop; pointer-up and end-drag still go out, so handlers can
        // undo their pressed or dragging state.
        if (data.pressed) Release(data, false);
        EnterExit(data, nullptr);
    }
    pointers_.clear();
    scopes_.clear();
    SetSelectedGameObject(nullptr);
}

// An inactive selection reads as null but stays stored, so it counts again once its object is
// reactivated.
GameObject* EventSystem::currentSelectedGameObject() const {
    GameObject* o = selected_.get();
    return o && o->activeInHierarchy() ? o : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* obj, bool showFocus) {
    if (selecting_) return; // a select handler selecting again
    // Set before the early return below, so selecting the same object again can still switch the
    // focus ring on or off.
    showFocus_ = obj && showFocus;
    GameObject* old = selected_.get();
    if (old == obj) return;
    selecting_ = true;
    BaseEventData data(this);
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Changes between the two notifications: deselect handlers still see the old selection, select
    // handlers already see the new one.
    selected_ = obj;
    if (obj) {
        ExecuteEvents::Execute<ISelectHandler>(obj, [&](ISelectHandler& h) { h.OnSelect(data); });
        // Keep what the keyboard selects in view inside scroll lists.
        if (showFocus && obj->rectTransform())
            for (GameObject* o = SceneDetail::ParentOf(*obj); o; o = SceneDetail::ParentOf(*o))
                if (auto* scroll = o->GetComponent<ScrollRect>(); scroll && scroll->isActiveAndEnabled())
                    scroll->EnsureVisible(*obj->rectTransform());
    }
    selecting_ = false;
}

RaycastResult EventSystem::Raycast(Vector2 pixel) const {
    auto hits = UISystem::Current().RaycastAll(pixel);
    // A miss still carries the screen position, with a null object that makes isValid false.
    return hits.empty() ? RaycastResult{nullptr, UISystem::Current().PixelToScreen(pixel)} : hits.front();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    return UISystem::Current().RaycastAll(UISystem::Current().ScreenToPixel(screenPosition));
}

PointerEventData& EventSystem::Data(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        it = pointers_.emplace(pointerId, PointerEventData(this)).first;
        it->second.pointerId = pointerId;
        // Id -2 gives 1, the right button. Fingers keep the default Left, so handlers that accept
        // only left clicks, such as Button, also answer touches.
        if (pointerId < 0) it->second.button = static_cast<PointerEventData::InputButton>(-1 - pointerId);
    }
    return it->second;
}

void EventSystem::OnPlatformPointer(const PointerEvent& e) {
    if (Current() != this) return; // one system routes the pointers, however many scenes brought one
    float ratio = UISystem::Current().pixelRatio();
    ProcessPointer(e.type, {e.x * ratio, e.y * ratio}, e.id, e.button);
}

void EventSystem::ProcessPointer(PointerEventType type, Vector2 pixel, int id, int button) {
    if (!isActiveAndEnabled()) return;
    // One raycast, taken before any handler runs, serves every record and step of this event, even
    // if a handler then changes the UI.
    RaycastResult hit = Raycast(pixel);
    Vector2 screen = UISystem::Current().PixelToScreen(pixel);
    // Listeners hear of every event before the UI handlers do, including those that hit no UI.
    onPointerInput.Invoke(PointerInput{type, id, button, pixel, screen, hit.isValid()});

    bool mouse = id < 0;
    // The mouse keeps one record per button; a move updates them all.
    std::vector<PointerEventData*> targets;
    if (!mouse) {
        targets.push_back(&Data(id));
    } else if (type == PointerEventType::Move || button < 0) {
        // The left button's record goes first because targets.front() is the one used for hovering
        // below. The other buttons join only if they already have a record.
        targets.push_back(&Data(-1));
        for (int b = 1; b < 3; ++b)
            if (auto it = pointers_.find(MousePointerId(b)); it != pointers_.end())
                targets.push_back(&it->second);
    } else {
        targets.push_back(&Data(MousePointerId(button)));
    }
    for (PointerEventData* data : targets) {
        data->delta = screen - data->position;
        data->position = screen;
        data->pointerCurrentRaycast = hit;
        data->scrollDelta = {};
        data->used = false;
    }
    PointerEventData& data = *targets.front();
    switch (type) {
    case PointerEventType::Down:
        if (data.pressed) Release(data); // a lost up
        // A finger has no hover before it lands, so enter is sent here, ahead of the press. Right
        // and middle presses leave hovering alone.
        if (!mouse || button == 0) EnterExit(data, hit.gameObject.get());
        Press(data);
        break;
    case PointerEventType::Move:
        // Only the left button's record tracks hovering for the mouse; fingers hover while down.
        if (mouse || data.pressed) EnterExit(data, hit.gameObject.get());
        // Each held mouse button drags on its own record, so two buttons can drag different
        // objects.
        for (PointerEventData* d : targets)
            if (d->pressed) Drag(*d);
        break;
    case PointerEventType::Up:
        if (data.pressed) Release(data);
        if (mouse) {
            if (button == 0) EnterExit(data, hit.gameObject.get());
        } else {
            // A lifted finger hovers over nothing, so its exits go out before the record is
            // dropped. The data reference dies with the erase and must not be used after it; the
            // next touch with this id starts from a fresh record.
            EnterExit(data, nullptr);
            pointers_.erase(id);
        }
        break;
    }
}

void EventSystem::Press(PointerEventData& data) {
    GameObject* target = data.pointerCurrentRaycast.gameObject.get();
    data.pressed = true;
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    // A press elsewhere ends keyboard selection (and its focus ring).
    if (GameObject* sel = currentSelectedGameObject()) {
        // Compares the nearest select handler rather than the object hit, so pressing a label
        // inside the selected control keeps the selection and only hides the ring.
        GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(target);
        if (handler != sel)
            SetSelectedGameObject(nullptr);
        else
            showFocus_ = false;
    }

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // Without a down handler the nearest click handler takes the press, so objects that handle
    // only clicks can still match in Release.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);

    double now = Time::unscaledTime();
    // Each press is timed against the one before it: presses on one object at 1.00 s and 1.25 s
    // count 1 and 2, and another at 1.60 s starts again at 1.
    if (pressed && pressed == data.lastPress.get() && now - data.clickTime < 0.3)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;

    data.pointerPress = pressed;
    data.rawPointerPress = target;
    data.lastPress = pressed;
    // Looked up separately from the press, so the object that drags may be an ancestor of the one
    // pressed. Drag settles which of them keeps the pointer.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
    // Runs after useDragThreshold was reset to true above, so a handler can clear it here to make
    // the drag begin with the first move.
    if (GameObject* drag = data.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag) return;
    if (!data.dragging) {
        Vector2 d = data.position - data.pressPosition;
        float threshold = static_cast<float>(pixelDragThreshold) * UISystem::Current().pixelRatio();
        // Compares squares to avoid a root. With pixelDragThreshold 10 and ratio 2 the limit is 20
        // pixels: a move of (12, 16) gives 400, which is not below 400, so the drag begins.
        if (data.useDragThreshold && d.x * d.x + d.y * d.y < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // Set after OnBeginDrag, so those handlers still see false. Release sends OnEndDrag only
        // when this is true.
        data.dragging = true;
    }
    // A drag taken by someone else ends the press: no click on release.
    if (GameObject* press = data.pointerPress.get(); press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again because the begin or up handlers may have cleared or destroyed the drag target.
    if (GameObject* d = data.pointerDrag.get())
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, bool allowClick) {
    GameObject* current = data.pointerCurrentRaycast.gameObject.get();
    GameObject* press = data.pointerPress.get();
    if (press)
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the object that took the press to be the nearest click handler under the
    // pointer now, so sliding off before release cancels it. A drop is offered only when no click
    // was sent.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (allowClick && press && press == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (allowClick && data.pointerDrag.get() && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    // The press state is cleared before OnEndDrag, while dragging and pointerDrag last until after
    // it so that its handlers can still read them.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pressed = false;
    if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;
}

void EventSystem::EnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.pointerEnter.get();
    // With no old or no new object there is no shared ancestor to spare, so everything recorded as
    // hovered gets an exit. This also covers an entered object that was destroyed while its
    // ancestors live on.
    if (!newEnter || !old) {
        for (auto it = data.hovered.rbegin(); it != data.hovered.rend(); ++it)
            if (GameObject* h = it->get())
                ExecuteEvents::Execute<IPointerExitHandler>(
                    h, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (old == newEnter && newEnter) return;
    // Objects from the common root upwards stay hovered and hear nothing. Moving from Panel/A to
    // Panel/B exits A and enters B; moving from A to Panel only exits A.
    GameObject* root = CommonRoot(old, newEnter);
    if (old) {
        for (GameObject* t = old; t && t != root; t = SceneDetail::ParentOf(*t)) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                t, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            std::erase_if(data.hovered, [t](const Ref<GameObject>& r) { return !r || r.get() == t; });
        }
    }
    // Exit handlers above still see the old pointerEnter; the enter handlers below see the new
    // one.
    data.pointerEnter = newEnter;
    for (GameObject* t = newEnter; t && t != root; t = SceneDetail::ParentOf(*t)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(t);
    }
}

void EventSystem::ProcessScroll(Vector2 pixel, Vector2 delta) {
    if (!isActiveAndEnabled() || (delta.x == 0 && delta.y == 0)) return;
    RaycastResult hit = Raycast(pixel);
    // The wheel shares the left button's record, and the event goes to the nearest scroll handler
    // at or above the object hit.
    PointerEventData& data = Data(-1);
    data.position = UISystem::Current().PixelToScreen(pixel);
    data.pointerCurrentRaycast = hit;
    data.scrollDelta = delta;
    data.used = false;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit.gameObject.get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(data); });
    // Cleared so that later events on this shared record do not report an old wheel movement.
    data.scrollDelta = {};
}

namespace {
// Anything but Left, Right or Up yields down, so None must be filtered out first, as Navigate
// does.
Vector2 MoveVector(MoveDirection direction) {
    return direction == MoveDirection::Left    ? Vector2{-1, 0}
           : direction == MoveDirection::Right ? Vector2{1, 0}
           : direction == MoveDirection::Up    ? Vector2{0, 1}
                                               : Vector2{0, -1};
}

Selectable* FindOn(Selectable& from, MoveDirection direction) {
    switch (direction) {
    case MoveDirection::Left:
        return from.FindSelectableOnLeft();
    case MoveDirection::Right:
        return from.FindSelectableOnRight();
    case MoveDirection::Up:
        return from.FindSelectableOnUp();
    case MoveDirection::Down:
        return from.FindSelectableOnDown();
    default:
        return nullptr;
    }
}

// A null root means no open scope, so every object counts as inside.
bool Inside(const GameObject& obj, const GameObject* root) {
    return !root || obj.transform().IsChildOf(&root->transform());
}
} // namespace

// Searches from the newest scope down, skipping roots that are destroyed or inactive; a hidden
// panel stops confining focus even before it is popped. The pointer refers into scopes_ and holds
// only until that list changes.
const EventSystem::FocusScope* EventSystem::TopScope() const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
        if (GameObject* root = it->root.get(); root && root->activeInHierarchy()) return &*it;
    return nullptr;
}

GameObject* EventSystem::focusScope() const {
    const FocusScope* top = TopScope();
    return top ? top->root.get() : nullptr;
}

// Null when there is no active scope, or its default is gone, has no Selectable or cannot take
// focus right now. Callers treat that as having no default.
GameObject* EventSystem::ScopeDefault() const {
    const FocusScope* top = TopScope();
    GameObject* obj = top ? top->defaultSelection.get() : nullptr;
    auto* selectable = obj ? obj->GetComponent<Selectable>() : nullptr;
    return selectable && IsFocusable(*selectable) ? obj : nullptr;
}

bool EventSystem::IsFocusable(Selectable& s) const {
    if (!s.IsInteractable() || s.navigation.mode == Selectable::Navigation::Mode::None) return false;
    RectTransform* rt = s.rectTransform();
    if (!rt) return false;
    Rect r = RectTransformUtility::PixelRect(*rt);
    // Written as a negation so that NaN sizes are refused along with zero and negative ones.
    if (!(r.width > 0 && r.height > 0)) return false;
    // A clear tap area with nothing drawn on it (the debug corner) is for fingers that know it.
    bool drawn = false;
    for (Graphic* g : s.gameObject().GetComponentsInChildren<Graphic>())
        drawn = drawn || (g->isActiveAndEnabled() && g->color.a > 0);
    if (!drawn) return false;
    return Inside(s.gameObject(), focusScope());
}

// The step Selectable would take, limited to what may be focused.
Selectable* EventSystem::NearestFocusable(Selectable& from, Vector2 dir) const {
    RectTransform* rt = from.rectTransform();
    if (!rt) return nullptr;
    Rect mine = RectTransformUtility::PixelRect(*rt);
    Vector2 c{mine.x + mine.width / 2, mine.y + mine.height / 2};
    // Pixels are y down; the direction is y up.
    Vector2 d{dir.x, -dir.y};
    // Measures from the middle of the side facing the direction. For a rectangle at (100, 100)
    // sized 80x40 and a step right, the centre is (140, 120) and the edge point (180, 120).
    Vector2 edge{c.x + d.x * mine.width / 2, c.y + d.y * mine.height / 2};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Selectable::AllSelectables()) {
        if (s == &from || !IsFocusable(*s)) continue;
        Rect r = RectTransformUtility::PixelRect(*s->rectTransform());
        Vector2 v{r.x + r.width / 2 - edge.x, r.y + r.height / 2 - edge.y};
        float along = d.x * v.x + d.y * v.y;
        // Drops candidates behind or exactly beside the edge point, and also keeps the division
        // below from meeting a zero distance.
        if (along <= 0) continue;
        // Distance along the direction over squared distance favours the near and the aligned: 100
        // pixels straight ahead scores 0.01, while 200 straight ahead or 100 ahead and 100 aside
        // scores 0.005.
        float score = along / (v.x * v.x + v.y * v.y);
        if (score > bestScore) bestScore = score, best = s;
    }
    return best;
}

void EventSystem::PushFocusScope(GameObject* root, GameObject* defaultSelection) {
    if (!root) return;
    // Pushing a root again moves it to the top instead of stacking it twice, and entries with
    // destroyed roots are swept out.
    std::erase_if(scopes_, [root](const FocusScope& s) { return !s.root || s.root.get() == root; });
    // Stores the selection before it changes below, for PopFocusScope to restore. The scope must
    // be on the stack before ScopeDefault is asked.
    scopes_.push_back({root, defaultSelection, currentSelectedGameObject()});
    GameObject* sel = currentSelectedGameObject();
    if (sel && Inside(*sel, root)) return;
    // Read before selecting, which overwrites it: the ring carries over to the new selection only
    // if it was already showing.
    bool ring = showingFocus();
    GameObject* def = ScopeDefault();
    SetSelectedGameObject(def, ring && def);
}

// Replaces only the stored default; the current selection does not move.
void EventSystem::SetFocusScopeDefault(GameObject* root, GameObject* defaultSelection) {
    for (FocusScope& scope : scopes_)
        if (scope.root.get() == root) scope.defaultSelection = defaultSelection;
}

void EventSystem::PopFocusScope(GameObject* root) {
    auto it = std::find_if(scopes_.begin(), scopes_.end(),
                           [root](const FocusScope& s) { return s.root.get() == root; });
    if (it == scopes_.end()) return;
    // Copied out because erasing the scope destroys its entry. The erase comes before the focus
    // checks below so that they test against the scope now on top.
    Ref<GameObject> previous = it->previous;
    scopes_.erase(it);
    GameObject* sel = currentSelectedGameObject();
    if (sel && !Inside(*sel, root)) return; // the selection already moved on
    bool ring = showingFocus();
    GameObject* back = previous.get();
    auto* selectable = back && back->activeInHierarchy() ? back->GetComponent<Selectable>() : nullptr;
    // If the earlier selection can no longer take focus, the remaining top scope's default stands
    // in; with neither, the selection is cleared.
    if (!selectable || !IsFocusable(*selectable)) back = ScopeDefault();
    SetSelectedGameObject(back, ring && back);
}

void EventSystem::Navigate(MoveDirection direction) {
    if (direction == MoveDirection::None) return;
    GameObject* sel = currentSelectedGameObject();
    auto* selectable = sel ? sel->GetComponent<Selectable>() : nullptr;
    if (!sel || !selectable || !IsFocusable(*selectable)) {
        // The first step picks something to start from: the open panel's default, the
        // configured first, else the top-left one.
        if (GameObject* def = ScopeDefault()) {
            SetSelectedGameObject(def, true);
            return;
        }
        GameObject* first = firstSelectedGameObject.get();
        auto* firstSelectable =
            first && first->activeInHierarchy() ? first->GetComponent<Selectable>() : nullptr;
        // A configured object without a Selectable is accepted as it is; one that has a Selectable
        // must be focusable.
        if (first && first->activeInHierarchy() && (!firstSelectable || IsFocusable(*firstSelectable))) {
            SetSelectedGameObject(first, true);
            return;
        }
        Selectable* best = nullptr;
        Rect bestRect;
        for (Selectable* s : Selectable::AllSelectables()) {
            if (!IsFocusable(*s)) continue;
            Rect r = RectTransformUtility::PixelRect(*s->rectTransform());
            // Pixel y grows downwards, so the smallest y is the top. Tops within 1 pixel count as
            // one row and the smaller x wins: (20, 100.4) beats (300, 100).
            if (!best || r.y < bestRect.y - 1 || (std::fabs(r.y - bestRect.y) <= 1 && r.x < bestRect.x))
                best = s, bestRect = r;
        }
        if (best) SetSelectedGameObject(&best->gameObject(), true);
        return;
    }
    showFocus_ = true;
    // Where the selectable would go is hidden or behind the open panel: take the nearest one
    // that may be focused that way instead.
    if (Selectable* next = FindOn(*selectable, direction); next && !IsFocusable(*next)) {
        if (Selectable* other = NearestFocusable(*selectable, MoveVector(direction)))
            SetSelectedGameObject(&other->gameObject(), true);
        // Returns even when no substitute was found, so the selection stays put and OnMove cannot
        // carry it to the unfocusable target.
        return;
    }
    AxisEventData data(this);
    data.moveDir = direction;
    data.moveVector = MoveVector(direction);
    ExecuteEvents::Execute<IMoveHandler>(sel, [&](IMoveHandler& h) { h.OnMove(data); });
}

void EventSystem::Submit() {
    GameObject* sel = currentSelectedGameObject();
    // Nothing selected (a pointer press cleared it): the open panel's default answers.
    if (!sel) {
        sel = ScopeDefault();
        if (!sel) return;
        SetSelectedGameObject(sel);
    }
    // Submitting counts as keyboard use, so the ring appears even if a pointer press had hidden
    // it. Whether the object may act is left to its handler, as in Button::OnSubmit.
    showFocus_ = true;
    BaseEventData data(this);
    ExecuteEvents::Execute<ISubmitHandler>(sel, [&](ISubmitHandler& h) { h.OnSubmit(data); });
}

// Unlike Submit, this does not fall back to the scope's default: with nothing selected it does
// nothing.
void EventSystem::Cancel() {
    GameObject* sel = currentSelectedGameObject();
    if (!sel) return;
    BaseEventData data(this);
    ExecuteEvents::Execute<ICancelHandler>(sel, [&](ICancelHandler& h) { h.OnCancel(data); });
}

void EventSystem::UpdateNavigationKeys() {
    float h = Input::GetAxisRaw("Horizontal"), v = Input::GetAxisRaw("Vertical");
    MoveDirection dir = MoveDirection::None;
    // Input below half deflection on both axes counts as released. The stronger axis wins and a
    // tie goes to the vertical one, so (0.7, 0.7) moves up.
    if (std::fabs(h) >= 0.5f || std::fabs(v) >= 0.5f) {
        if (std::fabs(h) > std::fabs(v))
            dir = h > 0 ? MoveDirection::Right : MoveDirection::Left;
        else
            dir = v > 0 ? MoveDirection::Up : MoveDirection::Down;
    }
    // Unscaled time keeps key repeat working while game time is slowed or stopped.
    double now = Time::unscaledTime();
    if (dir == MoveDirection::None) {
        heldDirection_ = dir;
    } else if (dir != heldDirection_) {
        // A new direction steps at once, then waits repeatDelay. With a delay of 0.5 and 10
        // actions per second, a key held from 2.0 s steps at about 2.0, 2.5, 2.6 and so on.
        heldDirection_ = dir;
        nextRepeat_ = now + repeatDelay;
        Navigate(dir);
    } else if (now >= nextRepeat_) {
        // Counting from now rather than the missed deadline gives one step after a slow frame, not
        // a burst. The floor of 1 avoids dividing by zero and caps the gap at a second.
        nextRepeat_ = now + 1.0 / std::max(1.0f, inputActionsPerSecond);
        Navigate(dir);
    }
    // Comes after the move, so a step and a submit in the same frame act on the newly selected
    // object.
    if (Input::GetSubmitDown()) Submit();
}

void EventSystem::Update() {
    if (Current() != this) return;
    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0)
        ProcessScroll(UISystem::Current().ScreenToPixel(Input::mousePosition()), wheel);
    // A panel over the game (a card shown during play) takes the keys even while they steer.
    if (sendNavigationEvents || focusScope()) UpdateNavigationKeys();
}
