/*
 * Lays out the widgets of the live scene, finds what lies under a point, turns pointer input into
 * handler calls and clicks, and builds the draw list. Drawing, hit testing and the search for the
 * modal panel share one walk, ForEachGraphic, so they agree on order and rects; hit testing
 * reverses that order. A press is kept per pointer id from PointerDown to PointerUp, and drags and
 * the up go to the object that took the down. Layout is worked out afresh on each query from the
 * screen size and the canvases, so no cached rects need refreshing.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The search starts at the parent, so an object's own canvas does not count. A disabled canvas
// above does count: a canvas nested in it never becomes a root.
bool HasCanvasAbove(const GameObject& object) {
    for (Transform* t = object.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return true;
    }
    return false;
}

// Sibling indices from the scene root down to `object`, for ordering canvases in scene order.
std::vector<int> ScenePosition(const GameObject& object) {
    // Collected from the object upwards and then reversed, so the root's place comes first. A
    // canvas with sibling index 1 under the root at place 2 gives {2, 1}, which sorts after {2}
    // and before {3}.
    std::vector<int> position;
    const Transform* t = &object.transform();
    for (; t->parent(); t = t->parent())
        position.push_back(t->GetSiblingIndex());
    const auto& roots = t->gameObject().scene().roots();
    position.push_back(
        static_cast<int>(std::find(roots.begin(), roots.end(), &t->gameObject()) - roots.begin()));
    std::reverse(position.begin(), position.end());
    return position;
}

// The cast goes sideways from one base to another, so a PointerHandler must also be a Component.
// Objects whose handlers are all disabled are passed over, and the event looks further up the
// hierarchy.
bool HasHandler(const GameObject& object) {
    for (PointerHandler* handler : object.GetComponents<PointerHandler>()) {
        if (dynamic_cast<Component*>(handler)->enabled()) return true;
    }
    return false;
}

// Where a graphic is drawn: its rect and canvas, and the modal panel it belongs to.
struct Placement {
    Rect rect;
    float scale = 1;
    int sortingOrder = 0;
    int canvas = 0;                     // the root canvas's place in drawing order
    const GameObject* modal = nullptr;  // the nearest active modal panel around it, if any
};

// Visits the graphics of `object`'s subtree in drawing order; `place.rect` is the rect the
// object's RectTransform is placed in (the canvas itself covers it whole).
template <class F>
void Walk(GameObject& object, Placement place, bool isCanvasRoot, F& visit) {
    // `place` is passed by value: what an object changes in it reaches its own subtree, while its
    // siblings still get the parent's rect and modal panel.
    if (!object.activeInHierarchy()) return;
    // A root canvas skips this block because RootCanvases has already checked that it is enabled,
    // and its rect is the whole screen. An object without a RectTransform hands its parent's rect
    // on unchanged.
    if (!isCanvasRoot) {
        if (Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->enabled()) return;
        if (auto* placed = object.GetComponent<RectTransform>())
            place.rect = placed->Resolve(place.rect, place.scale);
    }
    // Set before the graphics are visited, so the panel's own graphics belong to it. A panel
    // nested in another replaces the outer one for its subtree.
    if (auto* modal = object.GetComponent<ModalPanel>(); modal && modal->enabled())
        place.modal = &object;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (graphic->enabled()) visit(*graphic, place);
    }
    for (Transform* child : object.transform().children())
        Walk(child->gameObject(), place, false, visit);
}

// An object counts as part of itself, and null is part of nothing.
bool IsPartOf(const GameObject* object, const GameObject& ancestor) {
    for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        if (&t->gameObject() == &ancestor) return true;
    }
    return false;
}

// How a button's own image looks while the pointer rests on it or holds it down.
Color Lit(Color c, float by) {
    // Capped at 1 so that brightening can't overflow a channel: 0.9 hovered would be 1.035 and
    // becomes 1, while 0.8 pressed becomes 0.6. Alpha stays as it is.
    return Color{std::min(1.0f, c.r * by), std::min(1.0f, c.g * by), std::min(1.0f, c.b * by), c.a};
}
constexpr float kHovered = 1.15f;
constexpr float kPressed = 0.75f;

}  // namespace

template <class F>
void UISystem::ForEachGraphic(F&& visit) const {
    Vec2 screen{static_cast<float>(width_), static_cast<float>(height_)};
    Rect whole{0, 0, screen.x, screen.y};
    int index = 0;
    for (Canvas* canvas : RootCanvases()) {
        // `index` numbers the root canvases from the back to the front. Sorting orders may be
        // equal, so this number is what tells whether a canvas lies above the modal panel's.
        Placement place{whole, canvas->ScaleFactor(screen), canvas->sortingOrder, index++, nullptr};
        Walk(canvas->gameObject(), place, true, visit);
    }
}

// Each graphic inside a panel overwrites the result, so the one drawn last decides. A panel with
// no enabled graphic in its subtree is therefore not found and does not block the pointer.
UISystem::ModalAt UISystem::TopModal() const {
    ModalAt top;
    ForEachGraphic([&](Graphic&, const Placement& place) {
        if (place.modal) top = ModalAt{place.modal, place.canvas};
    });
    return top;
}

void UISystem::NoteFrameStart() {
    // The const_cast is there because the Ref holds a non-const GameObject; modalPanel() hands it
    // out as const again.
    frameModal_ = Ref<GameObject>(const_cast<GameObject*>(TopModal().object));
}

UISystem::UISystem(World& world) : world_(world) {
    // Catches the canvases that were enabled before this system existed. Disabled ones are left
    // out here.
    world_.scene().ForEachObject([this](GameObject& object) {
        for (Canvas* canvas : object.GetComponents<Canvas>()) {
            if (canvas->isActiveAndEnabled()) AddCanvas(*canvas);
        }
    });
}

void UISystem::SetScreenSize(int width, int height) {
    // The old size stays in force, so the layout and ScaleFactor never work with a width or height
    // below 1.
    if (width < 1 || height < 1) {
        world_.log().Warning("UI: screen size " + std::to_string(width) + " x " +
                             std::to_string(height) + " refused; keeping " +
                             std::to_string(width_) + " x " + std::to_string(height_));
        return;
    }
    width_ = width;
    height_ = height;
}

bool UISystem::PointerDown(Vec2 screen, int pointerId) {
    // A second down without an up in between: the input lost an up, so release the first
    // press (without a click) and start over.
    if (presses_.count(pointerId)) {
        // Copied and erased before the handlers run, so that during this OnPointerUp the pointer
        // no longer counts as held. The event carries the last known position, since the real
        // place of the lost up is unknown.
        Press lost = presses_[pointerId];
        presses_.erase(pointerId);
        if (GameObject* object = lost.object.TryGet()) {
            PointerEventData event = NewEvent(pointerId);
            event.position = lost.position;
            event.pressPosition = lost.pressPosition;
            event.pressObject = object;
            Deliver(*object, event, &PointerHandler::OnPointerUp, "OnPointerUp");
        }
    }
    GameObject* hit = Topmost(screen);
    GameObject* target = HandlerObject(hit);
    // Stored even when no handler was found, so the pointer's later moves and up belong to a press
    // that does nothing. It is stored before delivery, so PressedObject already answers inside
    // OnPointerDown.
    presses_[pointerId] = Press{Ref<GameObject>(target), screen, screen};
    if (target) {
        PointerEventData event = NewEvent(pointerId);
        event.position = screen;
        event.pressPosition = screen;
        event.pressObject = target;
        event.hitObject = hit;
        Deliver(*target, event, &PointerHandler::OnPointerDown, "OnPointerDown");
    }
    // Depends on the hit, not on the handler: a plain image that is a raycast target also reports
    // the point as taken.
    return hit != nullptr;
}

void UISystem::PointerMove(Vec2 screen, int pointerId) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    // The copy keeps the previous position for the delta and stays usable if a handler changes the
    // presses. After a press at x = 100, moves to 110 and then 115 give deltas of 10 and 5.
    Press press = it->second;
    it->second.position = screen;
    GameObject* target = press.object.TryGet();
    if (!target) return;
    PointerEventData event = NewEvent(pointerId);
    event.position = screen;
    event.pressPosition = press.pressPosition;
    event.delta = screen - press.position;
    event.pressObject = target;
    // The drag still goes to the pressed object when the pointer has left it; hitObject tells what
    // lies under the pointer now.
    event.hitObject = Topmost(screen);
    Deliver(*target, event, &PointerHandler::OnDrag, "OnDrag");
}

void UISystem::PointerUp(Vec2 screen, int pointerId) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    Press press = it->second;
    // Erased before OnPointerUp and Click, so the object no longer counts as pressed while they
    // run.
    presses_.erase(it);
    GameObject* pressed = press.object.TryGet();
    if (!pressed) return;
    GameObject* hit = Topmost(screen);
    // Decided before OnPointerUp runs, because a handler may move or hide widgets and so change
    // what lies under the pointer. Handler objects are compared, not hits: a down on a button's
    // label and an up on its image still make a click.
    bool sameObject = HandlerObject(hit) == pressed;
    PointerEventData event = NewEvent(pointerId);
    event.position = screen;
    event.pressPosition = press.pressPosition;
    event.delta = screen - press.position;
    event.pressObject = pressed;
    event.hitObject = hit;
    Deliver(*pressed, event, &PointerHandler::OnPointerUp, "OnPointerUp");
    if (!sameObject) return;
    for (Button* button : pressed->GetComponents<Button>())
        button->Click();
}

PointerEventData UISystem::NewEvent(int pointerId) const {
    PointerEventData event;
    event.pointerId = pointerId;
    event.frameCount = world_.time().frameCount;
    return event;
}

GameObject* UISystem::PressedObject(int pointerId) const {
    auto it = presses_.find(pointerId);
    return it == presses_.end() ? nullptr : it->second.object.TryGet();
}

std::vector<UIRaycastHit> UISystem::RaycastAll(Vec2 screen) const {
    std::vector<UIRaycastHit> hits;
    // Found before the main walk, since the top panel is known only once all graphics have been
    // visited.
    const ModalAt modal = TopModal();
    ForEachGraphic([&](Graphic& graphic, const Placement& place) {
        if (modal.object && !IsPartOf(&graphic.gameObject(), *modal.object)) return;
        if (graphic.raycastTarget && place.rect.Contains(screen))
            hits.push_back(
                UIRaycastHit{&graphic.gameObject(), &graphic, place.rect, place.sortingOrder});
    });
    // The walk runs back to front; callers expect the topmost hit first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

float UISystem::ScaleOf(const GameObject& object) const {
    const Canvas* canvas = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        // Overwritten at each canvas on the way up, so the outermost one wins. Nested canvases
        // don't set a scale of their own, just as in the walk.
        if (const auto* found = t->gameObject().GetComponent<Canvas>()) canvas = found;
    }
    return canvas ? canvas->ScaleFactor({static_cast<float>(width_), static_cast<float>(height_)})
                  : 1.0f;
}

std::optional<Rect> UISystem::ScreenRect(const GameObject& object) const {
    if (!object.activeInHierarchy()) return std::nullopt;
    // The object and its parents, up to the outermost canvas.
    std::vector<const GameObject*> chain;
    std::size_t canvasAt = 0;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (const auto* found = t->gameObject().GetComponent<Canvas>()) {
            canvas = found;
            // Overwritten on the way up too, leaving the index of the outermost canvas; objects
            // above it in the chain play no part in the layout.
            canvasAt = chain.size() - 1;
        }
    }
    if (!canvas) return std::nullopt;
    Vec2 screen{static_cast<float>(width_), static_cast<float>(height_)};
    float scale = canvas->ScaleFactor(screen);
    Rect rect{0, 0, screen.x, screen.y};
    // Goes from just below the canvas down to the object itself at index 0. With the chain {icon,
    // panel, canvas}, canvasAt is 2, so the panel is resolved first and the icon inside it. For
    // the canvas itself the loop does not run and the whole screen is returned.
    for (std::size_t i = canvasAt; i-- > 0;) {
        if (const auto* placed = chain[i]->GetComponent<RectTransform>())
            rect = placed->Resolve(rect, scale);
    }
    return rect;
}

std::vector<DrawItem> UISystem::BuildDrawList() const {
    std::vector<DrawItem> items;
    std::vector<DrawItem> modalItems;  // drawn last, over every canvas
    const ModalAt modal = TopModal();
    // The button the pointer rests on: the handler of the topmost widget under it.
    const GameObject* hovered = hover_ ? HandlerObject(Topmost(*hover_)) : nullptr;
    ForEachGraphic([&](Graphic& graphic, const Placement& place) {
        const bool inModal = modal.object && IsPartOf(&graphic.gameObject(), *modal.object);
        // Canvases up to and including the panel's own are still drawn, behind the panel.
        if (modal.object && !inModal && place.canvas > modal.canvas) return;
        DrawItem item = graphic.MakeDrawItem(place.rect, place.scale);
        item.sortingOrder = place.sortingOrder;
        // Only an image on the button's own object is tinted; images and labels on its children
        // keep their colours. A press takes precedence over hovering.
        if (dynamic_cast<Image*>(&graphic)) {
            const GameObject& object = graphic.gameObject();
            const Button* button = object.GetComponent<Button>();
            if (button && button->interactable && button->enabled()) {
                if (Pressed(object)) {
                    item.color = Lit(item.color, kPressed);
                } else if (&object == hovered) {
                    item.color = Lit(item.color, kHovered);
                }
            }
        }
        (inModal ? modalItems : items).push_back(std::move(item));
    });
    // Appended after all other items, which puts the panel on top even of graphics that come later
    // in its own canvas.
    for (DrawItem& item : modalItems)
        items.push_back(std::move(item));
    return items;
}

void UISystem::PointerHover(std::optional<Vec2> screen) {
    hover_ = screen;
}

bool UISystem::Pressed(const GameObject& object) const {
    for (const auto& [id, press] : presses_) {
        if (press.object.TryGet() == &object) return true;
    }
    return false;
}

void UISystem::SceneUnloading(Scene&) {
    // Forgotten without an OnPointerUp, so a pointer still held over the change of scene sends
    // nothing more until its next down.
    presses_.clear();
}

void UISystem::AddCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& known : canvases_) {
        // The address alone is not enough: a new canvas may be created where a destroyed one used
        // to be, and it must still be added.
        if (known.Raw() == &canvas && known.alive()) return;
    }
    canvases_.emplace_back(&canvas);
}

void UISystem::RemoveCanvas(Canvas& canvas) {
    // Also sweeps out entries whose canvas has been destroyed.
    std::erase_if(canvases_, [&](const Ref<Canvas>& known) {
        return !known.alive() || known.Raw() == &canvas;
    });
}

std::vector<Canvas*> UISystem::RootCanvases() const {
    struct Entry {
        Canvas* canvas;
        std::vector<int> position;
    };
    std::vector<Entry> roots;
    for (const Ref<Canvas>& known : canvases_) {
        Canvas* canvas = known.TryGet();
        if (!canvas || !canvas->isActiveAndEnabled() || HasCanvasAbove(canvas->gameObject()))
            continue;
        roots.push_back(Entry{canvas, ScenePosition(canvas->gameObject())});
    }
    // Canvases with equal sorting order fall back to scene position, which keeps their order the
    // same from call to call.
    std::sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.position < b.position;
    });
    std::vector<Canvas*> ordered;
    for (const Entry& entry : roots)
        ordered.push_back(entry.canvas);
    return ordered;
}

GameObject* UISystem::Topmost(Vec2 screen) const {
    std::vector<UIRaycastHit> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Climbs from the hit to the nearest object with an enabled handler, so a press on a button's
// label reaches the button. A null hit gives null.
GameObject* UISystem::HandlerObject(GameObject* hit) const {
    for (GameObject* object = hit; object;) {
        if (HasHandler(*object)) return object;
        Transform* parent = object->transform().parent();
        object = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

void UISystem::Deliver(GameObject& target, const PointerEventData& event,
                       void (PointerHandler::*hook)(const PointerEventData&),
                       std::string_view name) {
    // Gathered first: a handler may switch others off, and then they no longer hear it.
    std::vector<Ref<Component>> handlers;
    for (PointerHandler* handler : target.GetComponents<PointerHandler>())
        handlers.emplace_back(dynamic_cast<Component*>(handler));
    for (const Ref<Component>& ref : handlers) {
        Component* component = ref.TryGet();
        // Checked again before each call, because an earlier handler may have destroyed or
        // disabled this one.
        if (!component || !component->isActiveAndEnabled()) continue;
        auto* handler = dynamic_cast<PointerHandler*>(component);
        world_.Guard(*component, name, [&] { (handler->*hook)(event); });
    }
}

}  // namespace engine
