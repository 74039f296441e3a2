#pragma once
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/ui/EventHandlers.h"

class Selectable;

// One pointer event as the UI sees it, before any handler ran.
struct PointerInput {
    PointerEventType type = PointerEventType::Move;
    int id = -1;         // -1 the mouse, fingers 0, 1, ...
    int button = 0;      // mouse: 0 left, 1 right, 2 middle; -1 on a move
    Vector2 pixel;       // output pixels, origin top-left, y down
    Vector2 screen;      // output pixels, origin bottom-left, y up
    bool overUI = false; // a raycast target of some canvas is under it
};

// Routes pointers, the wheel, and keyboard or gamepad navigation to the UI. Each pointer is
// raycast to the topmost graphic of all canvases; down, up, click, enter, exit, begin drag,
// drag, end drag, drop and scroll go to the first object from the hit upwards that handles
// them (see EventHandlers.h). Arrow keys, the d-pad or the left stick move the selection
// between selectables; Return or gamepad A submits it. The last enabled one is current.
// Hidden selectables (inactive, not laid out, or drawn fully transparent) are never focused, and
// while a focus scope is open (a panel over the others) navigation stays inside the topmost one.
//
// Pointer events come from the platform (window points, scaled by the renderer's pixel ratio)
// or from ProcessPointer (tests, tools).
class EventSystem : public Component {
  public:
    static EventSystem* Current();

    // Pixels a pressed pointer must travel before a drag begins.
    int pixelDragThreshold = 10;
    // Keyboard and gamepad navigation; switch off while arrows steer the game (an open focus
    // scope still takes them).
    bool sendNavigationEvents = true;
    // Selected by the first navigation step when nothing is selected.
    Ref<GameObject> firstSelectedGameObject;
    float repeatDelay = 0.5f;
    float inputActionsPerSecond = 10;

    GameObject* currentSelectedGameObject() const;
    // `showFocus`: draw the focus ring around it (navigation does; a pointer press hides it).
    void SetSelectedGameObject(GameObject* obj, bool showFocus = false);
    bool showingFocus() const { return showFocus_ && currentSelectedGameObject(); }

    // Every raycast target under a screen point (y up), topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;

    // A pointer event at a pixel (origin top-left, y down).
    void ProcessPointer(PointerEventType type, Vector2 pixel, int id = -1, int button = 0);
    // A platform event (window points).
    void OnPlatformPointer(const PointerEvent& e);
    // A wheel turn (notches, y up = away from the user) at a pixel.
    void ProcessScroll(Vector2 pixel, Vector2 delta);
    // One navigation step, submit and cancel, as the keyboard gives them.
    void Navigate(MoveDirection direction);
    void Submit();
    void Cancel();

    // A panel that owns the keyboard while it is open: its default is selected now (with the
    // ring when keys were in use) and again whenever what was selected is gone. Closing it
    // gives the selection back to what had it before, or to the scope beneath's default.
    void PushFocusScope(GameObject* root, GameObject* defaultSelection);
    void PopFocusScope(GameObject* root);
    // A scope's default changes as its buttons come and go.
    void SetFocusScopeDefault(GameObject* root, GameObject* defaultSelection);
    // The topmost open scope, or none.
    GameObject* focusScope() const;
    // Whether navigation may land on it: interactable, navigable, laid out, something of it drawn
    // (not only a clear tap area), and inside the open scope.
    bool IsFocusable(Selectable& selectable) const;

    // Every pointer event, raised before the UI handles it (the gesture source listens).
    static inline Event<const PointerInput&> onPointerInput;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    PointerEventData& Data(int pointerId);
    void Press(PointerEventData& data);
    void Release(PointerEventData& data, bool allowClick = true);
    void Drag(PointerEventData& data);
    void EnterExit(PointerEventData& data, GameObject* newEnter);
    RaycastResult Raycast(Vector2 pixel) const;
    void UpdateNavigationKeys();
    struct FocusScope {
        Ref<GameObject> root;
        Ref<GameObject> defaultSelection;
        Ref<GameObject> previous;
    };
    const FocusScope* TopScope() const;
    GameObject* ScopeDefault() const;
    Selectable* NearestFocusable(Selectable& from, Vector2 direction) const;

    std::map<int, PointerEventData> pointers_;
    std::vector<FocusScope> scopes_;
    Ref<GameObject> selected_;
    bool showFocus_ = false;
    bool selecting_ = false;
    MoveDirection heldDirection_ = MoveDirection::None;
    double nextRepeat_ = 0;
};

// Scene-configured listeners for every UI event of its object; subclasses override the
// handlers and call the base to keep the listeners.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
  public:
    enum class Type {
        PointerEnter,
        PointerExit,
        PointerDown,
        PointerUp,
        PointerClick,
        InitializePotentialDrag,
        BeginDrag,
        Drag,
        EndDrag,
        Drop,
        Scroll,
        Count
    };
    Event<PointerEventData&>& On(Type type) { return entries_[static_cast<int>(type)]; }

    void OnPointerEnter(PointerEventData& e) override { On(Type::PointerEnter).Invoke(e); }
    void OnPointerExit(PointerEventData& e) override { On(Type::PointerExit).Invoke(e); }
    void OnPointerDown(PointerEventData& e) override { On(Type::PointerDown).Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { On(Type::PointerUp).Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { On(Type::PointerClick).Invoke(e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        On(Type::InitializePotentialDrag).Invoke(e);
    }
    void OnBeginDrag(PointerEventData& e) override { On(Type::BeginDrag).Invoke(e); }
    void OnDrag(PointerEventData& e) override { On(Type::Drag).Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { On(Type::EndDrag).Invoke(e); }
    void OnDrop(PointerEventData& e) override { On(Type::Drop).Invoke(e); }
    void OnScroll(PointerEventData& e) override { On(Type::Scroll).Invoke(e); }

  private:
    Event<PointerEventData&> entries_[static_cast<int>(Type::Count)];
};
