// The renderer on Mesa's software OpenGL, under a virtual display the bench starts itself.
// Compare within one run:
//   DrawCalls/demo, /1000 and /5000: drawCalls is at most one per batch and level of detail,
//   and stays the same from 1,000 to 5,000 props (goal: both); shadowDrawCalls is 0 once the
//   kept shadow map is drawn and nothing moves;
//   Frame/5000 against ClearOnly (goal: at most 3x) and Frame/1000 against Frame/5000 (goal:
//   linear in the props); both render off screen into the frame's target and wait for the GPU;
//   Present: copying the frame to the window and swapping, timed apart from drawing;
//   PresentDrawnStraight: the swap alone, as when the frame is drawn into the window itself;
//   SyncStatic/5000: the per-frame cost of 5,000 props that do not move (the sync visits only
//   what moved or changed, so next to nothing); SyncMoving: the same with 50 of them moving;
//   DemoAgainstGround/aerial and /street: frames of the demo city against frames of its ground
//   alone seen from the same place, interleaved so both see the same machine load: from the
//   demo's starting view high over the city (goal: ratio at most 8) and from a street crossing
//   at eye height (goal: at most 3); shadows on. Processor time of the drawing thread, so run
//   it with LP_NUM_THREADS=0 (Mesa then draws on that thread) for figures the machine's load
//   does not move.
//   CoveredCamera/0 and /1: Frame/5000 with a second camera at the same place over the first,
//   clearing only depth (both drawn) and clearing its colour too (the first not drawn: goal,
//   the cost of Frame/5000 and half the draw calls of /0);
//   DemoOcclusion/street:0 and :1: frames of the demo with occlusion culling off and on,
//   interleaved, processor time as above; instances_occluded counts what the walls hid.
//   LevelPlaying: the level as played (stepped, the robot walking and kicking, traffic moving)
//   while the camera drives a fixed path through its streets, against GroundOnly, the level's
//   ground alone from the same places, interleaved, shadows on, processor time as above.
//   Goals: ratio_level_to_ground at most 1.6, p99_over_median at most 1.4, worst_over_median at
//   most 2, shadow_share (the shadow pass's part of the level's frames) at most 0.1.
//   FirstLevelFrame: the level entered as the robot selection enters it (a load asked for, done
//   at the frame's start), each frame stepped and drawn, wall clock: the frame that loads it,
//   the slowest of the next ten, the first after the play button, each over the median of the
//   play frames after it (goal: the first drawn frames of the level at most 3 medians).
// Without a display (no Xvfb) it says so and exits 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LevelBench.h"
#include "app/ClickCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/data/SceneSupport.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualDisplay.h"
#include "engine/render/Window.h"
#include "engine/setup/Setup.h"
#include "engine/ui/Button.h"
#include "game/GameClasses.h"
#include "game/state/Globalscript.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The window whose GL context every benchmark draws with; made by main.
Window* window = nullptr;

const std::filesystem::path kAssets =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";

// `props` boxes and cylinders in city rows, three colours, on a ground plane, as the demo has.
std::string City(int props) {
    std::ostringstream s;
    s << R"({"objects": [
      {"name": "Eye", "position": [0, 60, -120], "rotation": [28, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"shadowDistance": 160}}]},
      {"name": "Ground", "scale": [30, 1, 30], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "plane", "castShadows": false}}]})";
    const char* colours[] = {"[0.8, 0.7, 0.6]", "[0.5, 0.55, 0.6]", "[0.7, 0.5, 0.4]"};
    const int perRow = 100;
    for (int i = 0; i < props; ++i) {
        bool box = i % 3 != 2;
        float x = static_cast<float>(i % perRow) * 2.5f - 125;
        float z = static_cast<float>(i / perRow) * 3.0f - 60;
        s << R"(, {"name": "P)" << i << R"(", "position": [)" << x << ", 1, " << z
          << R"(], "scale": [1.5, 2, 1.5], "components": [{"type": "MeshRenderer", "fields": {"mesh": ")"
          << (box ? "box" : "cylinder") << R"(", "color": )" << colours[i % 3] << "}}]}";
    }
    s << "]}";
    return s.str();
}

// A world with the scene loaded and its renderer and target.
struct Stage {
    Log log{LogLevel::Error};
    std::unique_ptr<World> world;
    RenderSystem* system = nullptr;
    std::unique_ptr<Renderer> renderer;
    RenderTarget target{kWidth, kHeight};

    explicit Stage(const std::string& sceneName, const std::string& json = "") {
        auto classes = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*classes);
        if (!classes->Find("MeshRenderer")) RegisterRenderClasses(*classes);
        game::RegisterGameClasses(*classes);
        app::RegisterDemoClasses(*classes);
        WorldSettings settings;
        settings.assetsDir = kAssets;
        world = std::make_unique<World>(classes, log, settings);
        InstallSceneSupport(*world, kAssets);
        system = &InstallRenderSystem(*world);
        auto& scenes = world->Get<SceneManager>();
        if (!json.empty()) scenes.AddSource(sceneName, json);
        scenes.LoadNow(sceneName);
        renderer = std::make_unique<Renderer>(log, kAssets);
    }

    RenderStats Frame() {
        RenderStats stats = renderer->Render(*system, target);
        glFinish();
        return stats;
    }
};

void DrawCalls(benchmark::State& state, Stage& stage) {
    RenderStats stats;
    for (auto _ : state)
        stats = stage.Frame();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["batches"] = stats.batches;
    state.counters["instances"] = stats.instances;
    state.counters["shadowDrawCalls"] = stats.shadowDrawCalls;
}

void DrawCallsDemo(benchmark::State& state) {
    Stage stage("demo");
    DrawCalls(state, stage);
}
BENCHMARK(DrawCallsDemo)->Name("DrawCalls/demo")->Unit(benchmark::kMillisecond)->Iterations(3);

void DrawCallsCity(benchmark::State& state) {
    Stage stage("city", City(static_cast<int>(state.range(0))));
    DrawCalls(state, stage);
}
BENCHMARK(DrawCallsCity)
    ->Name("DrawCalls")
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void ClearOnly(benchmark::State& state) {
    RenderTarget target(kWidth, kHeight);
    for (auto _ : state) {
        target.Bind();
        glClearColor(0.45f, 0.6f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(ClearOnly)->Unit(benchmark::kMillisecond);

void Frame(benchmark::State& state) {
    Stage stage("city", City(static_cast<int>(state.range(0))));
    stage.Frame();  // the first frame sends every batch; later ones only what changed
    for (auto _ : state)
        stage.Frame();
    state.counters["props"] = static_cast<double>(state.range(0));
}
BENCHMARK(Frame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void CoveredCamera(benchmark::State& state) {
    std::string json = City(5000);
    const std::string flags = state.range(0) ? "SolidColor" : "Depth";
    json.insert(json.size() - 2,
                R"(, {"name": "Over", "position": [0, 60, -120], "rotation": [28, 0, 0],
      "components": [{"type": "Camera", "fields": {"depth": 1, "clearFlags": ")" +
                    flags + R"("}}]})");
    Stage stage("city", json);
    stage.Frame();
    RenderStats stats;
    for (auto _ : state)
        stats = stage.Frame();
    state.counters["drawCalls"] = stats.drawCalls;
}
BENCHMARK(CoveredCamera)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Present(benchmark::State& state) {
    RenderTarget target(window->drawableWidth(), window->drawableHeight());
    for (auto _ : state) {
        target.CopyToScreen(window->drawableWidth(), window->drawableHeight());
        window->Swap();
        glFinish();
    }
}
BENCHMARK(Present)->Unit(benchmark::kMillisecond);

// The swap alone, as a shown window has it when the frame is drawn straight into it: Present
// less this is the copy it saves.
void PresentDrawnStraight(benchmark::State& state) {
    RenderTarget screen = RenderTarget::Screen(window->drawableWidth(), window->drawableHeight());
    for (auto _ : state) {
        screen.CopyToScreen(window->drawableWidth(), window->drawableHeight());
        window->Swap();
        glFinish();
    }
}
BENCHMARK(PresentDrawnStraight)->Unit(benchmark::kMillisecond);

void SyncStatic(benchmark::State& state) {
    Stage stage("city", City(static_cast<int>(state.range(0))));
    stage.system->Sync();
    for (auto _ : state) {
        stage.system->Sync();
        benchmark::DoNotOptimize(stage.system->lastRewrites());
    }
}
BENCHMARK(SyncStatic)->Arg(5000)->Unit(benchmark::kMicrosecond);

// 50 of the 5,000 props moved before each sync: the sync costs what moved, not what stands.
void SyncMoving(benchmark::State& state) {
    Stage stage("city", City(5000));
    stage.system->Sync();
    std::vector<Transform*> movers;
    for (int i = 0; i < 50; ++i)
        movers.push_back(&stage.world->Find("P" + std::to_string(i * 100))->transform());
    float lift = 0;
    for (auto _ : state) {
        lift = lift > 0 ? 0 : 0.5f;
        for (Transform* t : movers)
            t->SetPosition(Vec3(t->position().x, 1 + lift, t->position().z));
        stage.system->Sync();
        benchmark::DoNotOptimize(stage.system->lastRewrites());
    }
    state.counters["rewrites"] = static_cast<double>(stage.system->lastRewrites());
}
BENCHMARK(SyncMoving)->Unit(benchmark::kMicrosecond);

// The demo's camera, sun and ground, and nothing else.
const char* kDemoGround = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 80, -250.0], "rotation": [32, 0, 0],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 1500,
                                                "clearColor": [0.58, 0.72, 0.88]}}]},
  {"name": "Sun", "rotation": [48, -35, 0], "components": [{"type": "Light", "fields": {
    "color": [1, 0.95, 0.86], "intensity": 1, "ambientColor": [0.42, 0.46, 0.55],
    "shadowDistance": 160}}]},
  {"name": "Ground", "position": [0, 0, 0], "scale": [50.0, 1, 50.0], "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "plane", "color": [0.28, 0.3, 0.3],
                                        "castShadows": false}}]}
]})";

// Where the camera stands: the demo's own start, or at eye height on the crossing by the fire,
// looking up the street into the city.
void PlaceCamera(Stage& stage, bool street) {
    if (!street) return;
    for (Camera* camera : stage.system->CamerasInDrawOrder()) {
        camera->transform().SetPosition({24, 1.7f, -190});
        camera->transform().SetEulerAngles({2, 0, 0});
    }
}

void DemoAgainstGround(benchmark::State& state) {
    const bool street = state.range(0) == 1;
    Stage ground("ground", kDemoGround);
    Stage demo("demo");
    PlaceCamera(ground, street);
    PlaceCamera(demo, street);
    ground.Frame();
    demo.Frame();
    std::vector<double> groundTimes, demoTimes;
    // This thread's processor time: with LP_NUM_THREADS=0 Mesa draws on it too, and the
    // figure no longer depends on what else the machine runs.
    auto timed = [](Stage& stage) {
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        stage.Frame();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        return static_cast<double>(end.tv_sec - start.tv_sec) +
               static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        groundTimes.push_back(timed(ground));
        demoTimes.push_back(timed(demo));
    }
    // Medians: a frame that the loaded machine held up says nothing of either scene.
    auto median = [](std::vector<double>& times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    const double groundTime = median(groundTimes), demoTime = median(demoTimes);
    state.counters["ms_ground"] = groundTime * 1e3;
    state.counters["ms_demo"] = demoTime * 1e3;
    state.counters["ratio_demo_to_ground"] = demoTime / groundTime;
}
BENCHMARK(DemoAgainstGround)
    ->ArgName("street")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

void DemoOcclusion(benchmark::State& state) {
    Stage demo("demo");
    PlaceCamera(demo, state.range(0) == 1);
    demo.Frame();
    std::vector<double> offTimes, onTimes;
    RenderStats stats;
    auto timed = [&](bool occlusion) {
        demo.renderer->SetOcclusionCulling(occlusion);
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        stats = demo.Frame();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        return static_cast<double>(end.tv_sec - start.tv_sec) +
               static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        offTimes.push_back(timed(false));
        onTimes.push_back(timed(true));
    }
    auto median = [](std::vector<double>& times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    const double off = median(offTimes), on = median(onTimes);
    state.counters["ms_off"] = off * 1e3;
    state.counters["ms_on"] = on * 1e3;
    state.counters["ratio_on_to_off"] = on / off;
    state.counters["instances_occluded"] = stats.occluded;
    state.counters["occluders"] = stats.occluders;
}
BENCHMARK(DemoOcclusion)
    ->ArgName("street")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The level's ground alone: its camera (without the follow behaviour), sun, grass and streets.
std::string LevelGround() {
    const json::Value level = json::ParseFile(kAssets / "scenes" / "prewscenenew.json");
    json::Value kept = level;
    json::Value* objects = nullptr;
    for (auto& [key, value] : kept.members) {
        if (key == "objects") objects = &value;
    }
    objects->items.clear();
    for (const json::Value& object : level.Find("objects")->items) {
        const std::string& name = object.Find("name")->string;
        if (name != "Main Camera" && name != "Sun" && name != "Grass" && name != "Streets")
            continue;
        json::Value copy = object;
        for (auto& [key, value] : copy.members) {
            if (key != "components") continue;
            std::erase_if(value.items, [](const json::Value& component) {
                const std::string& type = component.Find("type")->string;
                return type != "Camera" && type != "Light" && type != "MeshRenderer";
            });
        }
        objects->items.push_back(std::move(copy));
    }
    return json::Write(kept);
}

// A drive through the level's streets at 12 m/s: east along the robot's street, left at the
// second crossing and north. The camera rides 7 m up and looks at the road 15 m ahead, as the
// follow camera does behind a car.
void PlaceOnDrive(Camera& camera, float seconds) {
    const Vec2 corners[] = {{-140, -108}, {-54, -108}, {-54, 0}, {54, 0}};
    auto along = [&](float metres) {
        for (std::size_t i = 0; i + 1 < std::size(corners); ++i) {
            const float length = glm::distance(corners[i], corners[i + 1]);
            if (metres <= length || i + 2 == std::size(corners)) {
                return corners[i] + (corners[i + 1] - corners[i]) * (metres / length);
            }
            metres -= length;
        }
        return corners[0];
    };
    const float metres = seconds * 12;
    const Vec2 at = along(metres), ahead = along(metres + 15);
    const Vec3 eye(at.x, 7, at.y), target(ahead.x, 1, ahead.y);
    camera.transform().SetPosition(eye);
    camera.transform().SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), kUp));
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
}

// The level as it is played: game mode 1 level 1 stepped frame by frame (traffic, civilians,
// the robot walking and kicking) while the camera drives through the streets, shadows on;
// interleaved with frames of the level's ground alone from the same place. Processor time of
// the drawing thread (run with LP_NUM_THREADS=0).
void LevelPlaying(benchmark::State& state) {
    level_bench::Game game;
    RenderSystem& system = InstallRenderSystem(*game.world);
    game.store->SetInt("mood", 1);
    game::Globalscript::currentlevel = 1;
    game.world->Get<SceneManager>().LoadNow(3);
    game.Run(1);
    game.world->Find("Canvas/Statement/PlayButton/Start")->GetComponent<Button>()->Click();
    game.Run(1);
    game.world->Get<Input>().SetVirtualAxis("Vertical", 1);
    Camera& camera = *game.world->Find("Main Camera")->GetComponent<Camera>();
    Renderer renderer(game.log, kAssets);
    renderer.SetPassTiming(true);
    RenderTarget target(kWidth, kHeight);

    Stage ground("ground", LevelGround());
    Camera& groundCamera = *ground.system->CamerasInDrawOrder().front();

    std::vector<double> levelTimes, groundTimes, shadowTimes;
    RenderStats stats;
    int frame = 0;
    auto drawLevel = [&] {
        const double start = ThreadSeconds();
        stats = renderer.Render(system, target);
        glFinish();
        return ThreadSeconds() - start;
    };
    auto drawGround = [&] {
        const double start = ThreadSeconds();
        ground.Frame();
        return ThreadSeconds() - start;
    };
    game.world->Step(level_bench::kFrame);
    PlaceOnDrive(camera, 0);
    PlaceOnDrive(groundCamera, 0);
    drawLevel();
    drawGround();
    for (auto _ : state) {
        ++frame;
        game.world->Get<Input>().SetVirtualButton("kick", frame % 60 == 0);
        game.world->Step(level_bench::kFrame);
        const float seconds = static_cast<float>(frame) * level_bench::kFrame;
        PlaceOnDrive(camera, seconds);
        PlaceOnDrive(groundCamera, seconds);
        groundTimes.push_back(drawGround());
        levelTimes.push_back(drawLevel());
        shadowTimes.push_back(stats.shadowSeconds);
    }
    const double median = Quantile(levelTimes, 0.5), groundMedian = Quantile(groundTimes, 0.5);
    double level = 0, shadows = 0;
    for (std::size_t i = 0; i < levelTimes.size(); ++i) {
        level += levelTimes[i];
        shadows += shadowTimes[i];
    }
    state.counters["ms_level"] = median * 1e3;
    state.counters["ms_ground"] = groundMedian * 1e3;
    state.counters["ratio_level_to_ground"] = median / groundMedian;
    state.counters["p99_over_median"] = Quantile(levelTimes, 0.99) / median;
    state.counters["worst_over_median"] = Quantile(levelTimes, 1.0) / median;
    state.counters["shadow_share"] = shadows / level;
    state.counters["shadow_ms_median"] = Quantile(shadowTimes, 0.5) * 1e3;
    state.counters["shadow_ms_worst"] = Quantile(shadowTimes, 1.0) * 1e3;
    // Frames that drew the map of still casters again stand out from those that only drew the
    // moving ones over it.
    const double redrawn = 4 * Quantile(shadowTimes, 0.5);
    state.counters["still_shadow_redraws"] = static_cast<double>(std::count_if(
        shadowTimes.begin(), shadowTimes.end(), [&](double s) { return s > redrawn; }));
}
BENCHMARK(LevelPlaying)->Iterations(600)->Unit(benchmark::kMillisecond);

void FirstLevelFrame(benchmark::State& state) {
    std::vector<double> loading, first, played;
    double afterPlay = 0;
    for (auto _ : state) {
        level_bench::Game game;
        RenderSystem& system = InstallRenderSystem(*game.world);
        Renderer renderer(game.log, kAssets);
        RenderTarget target(kWidth, kHeight);
        game.store->SetInt("mood", 1);
        game::Globalscript::currentlevel = 1;
        auto frame = [&] {
            const auto start = std::chrono::steady_clock::now();
            game.world->Step(level_bench::kFrame);
            renderer.Render(system, target);
            glFinish();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        game.world->Get<SceneManager>().LoadScene(3);
        loading.push_back(frame());
        double slowest = 0;
        for (int i = 0; i < 10; ++i)
            slowest = std::max(slowest, frame());
        first.push_back(slowest);
        for (int i = 0; i < 50; ++i)
            frame();
        game.world->Find("Canvas/Statement/PlayButton/Start")->GetComponent<Button>()->Click();
        afterPlay = std::max(afterPlay, frame());
        game.world->Get<Input>().SetVirtualAxis("Vertical", 1);
        std::vector<double> frames;
        for (int i = 0; i < 120; ++i)
            frames.push_back(frame());
        played.push_back(Quantile(frames, 0.5));
    }
    const double median = Quantile(played, 0.5);
    state.counters["ms_median_play"] = median * 1e3;
    state.counters["ms_load_frame"] = Quantile(loading, 0.5) * 1e3;
    state.counters["load_over_median"] = Quantile(loading, 0.5) / median;
    state.counters["first_ten_worst_over_median"] = Quantile(first, 0.5) / median;
    state.counters["after_play_worst_over_median"] = afterPlay / median;
}
BENCHMARK(FirstLevelFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<Window> shown;
    try {
        display = std::make_unique<VirtualDisplay>(kWidth, kHeight);
        display->Use();
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.vsync = false;
        shown = std::make_unique<Window>(settings);
    } catch (const std::exception& error) {
        std::printf("render_bench: skipped, no display to draw on: %s\n", error.what());
        return 0;
    }
    window = shown.get();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
