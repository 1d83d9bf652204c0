/*
 * Provides the world and the recording components shared by the UI tests. UiTestWorld registers
 * the test classes beside the engine's widgets and installs the UI; a test loads a scene, sends
 * pointer events through ui and compares the lines that Menu and Touch left in CallRecord. Lines
 * start with the object's name, so several objects can use the same component and still be told
 * apart.
 */
#pragma once

#include <string>

#include "TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISetup.h"
#include "engine/ui/UISystem.h"

namespace ui_test {

using testing_support::CallRecord;

// Click-list targets: record each call as "<object>.<Operation> <argument>".
class Menu : public engine::Component {
public:
    void Note(const std::string& what) { world().Get<CallRecord>().Add(name() + "." + what); }
    void Select(int level) { Note("Select " + std::to_string(level)); }
    // std::to_string writes six decimals, so 0.5 is recorded as "Volume 0.500000".
    void Volume(float volume) { Note("Volume " + std::to_string(volume)); }
};

// Records the pointer events its object gets as "<object>.down", ".drag", ".up".
class Touch : public engine::Component, public engine::PointerHandler {
public:
    void Note(const char* what) { world().Get<CallRecord>().Add(name() + "." + what); }
    void OnPointerDown(const engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(const engine::PointerEventData&) override { Note("up"); }
    void OnDrag(const engine::PointerEventData&) override { Note("drag"); }
};

// A handler that uses a reference nobody set.
class Faulty : public engine::Component, public engine::PointerHandler {
public:
    engine::Ref<engine::GameObject> target;
    void OnPointerDown(const engine::PointerEventData&) override { target->SetActive(false); }
};

// Inline because it is defined in a header that several test files may include.
inline void RegisterTestClasses(engine::ClassRegistry& r) {
    engine::RegisterUIClasses(r);
    engine::Class<Menu>(r, "Menu").Method("Select", &Menu::Select).Method("Volume", &Menu::Volume);
    engine::Class<Touch>(r, "Touch");
    engine::Class<Faulty>(r, "Faulty");
}

// A headless world with the widgets installed, on a 1920 x 1080 screen.
struct UiTestWorld : testing_support::TestWorld {
    // The base constructor runs first and creates the world, which InstallUI needs.
    UiTestWorld() : TestWorld(RegisterTestClasses), ui(engine::InstallUI(*world)) {}

    // Press and release at the same point with no frame run in between.
    void Click(engine::Vec2 at, int pointer = 0) {
        ui.PointerDown(at, pointer);
        ui.PointerUp(at, pointer);
    }
    // Name of the first hit, or an empty string where nothing is hit.
    std::string TopAt(engine::Vec2 at) const {
        auto hits = ui.RaycastAll(at);
        return hits.empty() ? "" : hits.front().gameObject->name();
    }

    engine::UISystem& ui;
};

}  // namespace ui_test
