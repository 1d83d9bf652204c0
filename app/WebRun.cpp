#include "app/WebRun.h"

#if defined(__EMSCRIPTEN__)

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/save/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/state/SavedKeys.h"

// What the page's tests read after each frame (Module.mechtownState): the scene, the live robot's
// place and a few saved keys. Written by the game, only read by the page.
// clang-format off
EM_JS(void, mechtown_publish_state,
      (const char* scene, int hasPlayer, double x, double y, double z, double frame,
       double time, double timeScale, int mood, int unlocked, int score, int selectedHorse), {
    Module.mechtownState = {
        scene: UTF8ToString(scene), hasPlayer: hasPlayer !== 0, x: x, y: y, z: z, frame: frame,
        time: time, timeScale: timeScale, mood: mood, unlocked: unlocked, score: score,
        selectedHorse: selectedHorse
    };
});

// Asked for by the page's tests, once per question (Module.mechtownWantButtons): walking every
// object each frame would cost the level's frame time for nothing.
EM_JS(int, mechtown_buttons_wanted, (), {
    return Module.mechtownWantButtons ? 1 : 0;
});

EM_JS(void, mechtown_publish_buttons, (const char* json), {
    Module.mechtownButtons = JSON.parse(UTF8ToString(json));
    Module.mechtownWantButtons = false;
});

EM_JS(void, mechtown_game_ended, (int code), {
    if (Module.onGameEnded) Module.onGameEnded(code);
});
// clang-format on

namespace app {

namespace {

void PublishState(WindowLoop& loop) {
    engine::World& world = loop.world();
    const engine::Store& store = world.Get<engine::Store>();
    double x = 0, y = 0, z = 0;
    int hasPlayer = 0;
    if (engine::GameObject* player = world.FindWithTag("Player")) {
        const auto position = player->transform().position();
        x = position.x;
        y = position.y;
        z = position.z;
        hasPlayer = 1;
    }
    mechtown_publish_state(
        world.scene().name().c_str(), hasPlayer, x, y, z,
        static_cast<double>(world.time().frameCount), world.time().time, world.time().timeScale,
        store.GetInt(game::keys::kMood, 0), store.GetInt(game::keys::kUnlocked, 0),
        store.GetInt(game::keys::kScore, 0), store.GetInt(game::keys::kSelectedHorse, 0));
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

bool Inside(const engine::GameObject& part, const engine::GameObject& whole) {
    for (const engine::Transform* t = &part.transform(); t; t = t->parent())
        if (&t->gameObject() == &whole) return true;
    return false;
}

// The buttons, held buttons and sticks a finger can press now (on top at their centre), with their
// words and their rectangles in drawable pixels from the bottom left, as the interface measures
// them.
void PublishButtons(engine::World& world) {
    auto* ui = world.Find<engine::UISystem>();
    if (!ui) return;
    std::string json = "[";
    world.scene().ForEachObject([&](engine::GameObject& object) {
        if (!object.activeInHierarchy()) return;
        const char* kind = nullptr;
        if (auto* button = object.GetComponent<engine::Button>()) {
            if (button->interactable && button->enabled()) kind = "button";
        } else if (auto* held = object.GetComponent<engine::OnScreenButton>()) {
            if (held->enabled()) kind = "held";
        } else if (auto* stick = object.GetComponent<engine::OnScreenJoystick>()) {
            if (stick->enabled()) kind = "stick";
        }
        if (!kind) return;
        std::optional<engine::Rect> rect = ui->ScreenRect(object);
        if (!rect) return;
        std::vector<engine::UIRaycastHit> hits = ui->RaycastAll(rect->center());
        if (hits.empty() || !hits.front().gameObject || !Inside(*hits.front().gameObject, object))
            return;
        auto* text = object.GetComponentInChildren<engine::Text>();
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, ",\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                      rect->x, rect->y, rect->width, rect->height);
        if (json.size() > 1) json += ',';
        json += "{\"kind\":\"" + std::string(kind) + "\",\"name\":" + Quoted(object.name()) +
                ",\"label\":" + Quoted(text ? text->text : std::string()) + numbers;
    });
    json += "]";
    mechtown_publish_buttons(json.c_str());
}

// The page's tab hidden: no frames, and game time stands still until it shows again.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    static_cast<WindowLoop*>(data)->SetExternallyPaused(event->hidden != 0);
    return EM_FALSE;
}

void Frame(void* data) {
    auto* loop = static_cast<WindowLoop*>(data);
    bool more = false;
    try {
        more = loop->Step();
        if (more) {
            PublishState(*loop);
            if (mechtown_buttons_wanted()) PublishButtons(loop->world());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mechtown: %s\n", error.what());
    }
    if (more) return;
    emscripten_cancel_main_loop();
    // Ownership comes back from the frame callback here, once.
    std::unique_ptr<WindowLoop> owned(loop);
    int code = 1;
    try {
        code = owned->Finish();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mechtown: %s\n", error.what());
    }
    owned.reset();
    mechtown_game_ended(code);
}

}  // namespace

int RunInBrowser(const Options& options) {
    auto loop = std::make_unique<WindowLoop>(options);
    if (std::optional<int> failed = loop->Open()) return *failed;
    emscripten_set_visibilitychange_callback(loop.get(), EM_FALSE, OnVisibility);
    // From here the page's frame callback owns the loop; Frame takes it back when play ends.
    WindowLoop* running = loop.release();
    emscripten_set_main_loop_arg(Frame, running, 0, EM_FALSE);
    return 0;
}

}  // namespace app

#endif
