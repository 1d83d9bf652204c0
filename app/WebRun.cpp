#include "app/WebRun.h"

#if defined(__EMSCRIPTEN__)

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/WindowRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/save/Store.h"
#include "game/state/SavedKeys.h"

// What the page's tests read after each frame (Module.mechtownState): the scene, the live robot's
// place and a few saved keys. Written by the game, only read by the page.
// clang-format off
EM_JS(void, mechtown_publish_state,
      (const char* scene, int hasPlayer, double x, double y, double z, double frame,
       double timeScale, int mood, int unlocked, int score, int selectedHorse), {
    Module.mechtownState = {
        scene: UTF8ToString(scene), hasPlayer: hasPlayer !== 0, x: x, y: y, z: z, frame: frame,
        timeScale: timeScale, mood: mood, unlocked: unlocked, score: score,
        selectedHorse: selectedHorse
    };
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
        static_cast<double>(world.time().frameCount), world.time().timeScale,
        store.GetInt(game::keys::kMood, 0), store.GetInt(game::keys::kUnlocked, 0),
        store.GetInt(game::keys::kScore, 0), store.GetInt(game::keys::kSelectedHorse, 0));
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
        if (more) PublishState(*loop);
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
