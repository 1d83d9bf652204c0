#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/DrawItem.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Graphic;

struct UIRaycastHit {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Rect rect;  // screen pixels
    int sortingOrder = 0;
};

// The widgets of the live scene: layout against the screen, pointer events, hit testing and
// the draw list for the renderer. It does not read any device; the input glue feeds it screen
// positions in pixels with the origin at the bottom left.
//
// Drawing order, which is also the order of hit testing from the top down: canvases by
// sorting order (then scene order), and inside a canvas parents before children, children in
// sibling order, so later siblings draw on top. Inactive objects, disabled widgets and the
// subtrees of disabled nested canvases take no part. While a ModalPanel is up, it draws over
// everything, the canvases above its own are not drawn, and it alone takes the pointer.
class UISystem : public System {
public:
    // Picks up the canvases already awake in the live scene; later ones announce themselves.
    explicit UISystem(World& world);

    // Pixels; 1920 x 1080 until set. Sizes below 1 are refused with a warning.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // A pointer (mouse button or touch `pointerId`) went down, moved or came up. PointerDown
    // tells whether the point is over a raycast target, so the caller can keep that touch
    // from the game. A click is a down and an up that find the same object with a Button.
    bool PointerDown(Vec2 screen, int pointerId = 0);
    void PointerMove(Vec2 screen, int pointerId = 0);
    void PointerUp(Vec2 screen, int pointerId = 0);
    // The object that got this pointer's down while it is held; null otherwise.
    GameObject* PressedObject(int pointerId = 0) const;
    // Where the mouse rests (nothing: no mouse, or it left the window), so that the button
    // under it can look lit. An active button held down by any pointer looks pressed.
    void PointerHover(std::optional<Vec2> screen);

    // Takes note of the topmost modal panel as the frame begins (the input glue does, before
    // any behaviour runs).
    void NoteFrameStart();
    // That panel, nothing when none was up: the one that hears the panel keys this frame, even
    // when a press closes it or opens another on top half-way through the frame, so that one
    // Escape closes one panel.
    const GameObject* modalPanel() const { return frameModal_.TryGet(); }

    // The raycast targets under `screen`, topmost first.
    std::vector<UIRaycastHit> RaycastAll(Vec2 screen) const;
    // The screen rect of an active object inside a canvas; nothing for others.
    std::optional<Rect> ScreenRect(const GameObject& object) const;
    // Screen pixels per reference pixel for `object`: its outermost canvas's scale, 1 outside
    // any canvas.
    float ScaleOf(const GameObject& object) const;
    // Everything to draw this frame, back to front.
    std::vector<DrawItem> BuildDrawList() const;

    // A scene being torn down takes its presses with it.
    void SceneUnloading(Scene&) override;

private:
    friend class Canvas;

    struct Press {
        Ref<GameObject> object;
        Vec2 pressPosition{0, 0};
        Vec2 position{0, 0};
    };

    struct ModalAt {
        const GameObject* object = nullptr;
        int canvas = 0;  // its root canvas's place in drawing order
    };
    ModalAt TopModal() const;
    bool Pressed(const GameObject& object) const;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    std::vector<Canvas*> RootCanvases() const;
    template <class F>
    void ForEachGraphic(F&& visit) const;
    GameObject* Topmost(Vec2 screen) const;
    GameObject* HandlerObject(GameObject* hit) const;
    PointerEventData NewEvent(int pointerId) const;
    void Deliver(GameObject& target, const PointerEventData& event,
                 void (PointerHandler::*hook)(const PointerEventData&), std::string_view name);

    World& world_;
    int width_ = 1920;
    int height_ = 1080;
    std::vector<Ref<Canvas>> canvases_;
    std::map<int, Press> presses_;
    std::optional<Vec2> hover_;
    Ref<GameObject> frameModal_;
};

}  // namespace engine
