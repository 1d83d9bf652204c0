// What the playable level costs a frame, headless (no drawing):
//   LevelFrame: game mode 1 level 1 with everything live (props, traffic, civilians, the walking
//     robot striding through the city and kicking), against U: a plain Bullet world stepping
//     1,000 moving boxes, built afresh every 150 frames and stepped ten times untimed each time,
//     as the physics benchmark does. Reports K = frame / U (goal: K at most 0.4).
//   KickThroughProps: the robot walks and kicks along its street, knocking over lamps, fences
//     and trees; reports the slowest frame over the median frame (goal: at most 2), the slowest
//     frame being at least the one with the most new contacts.
#include <benchmark/benchmark.h>

#include "LevelBench.h"

#include <algorithm>
#include <vector>

#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/state/Globalscript.h"

namespace {

using namespace level_bench;

// The level from the play button on, the robot walking straight down its street.
void StartWalking(Game& game) {
    game.store->SetInt("mood", 1);
    game::Globalscript::currentlevel = 1;
    game.world->Get<SceneManager>().LoadNow(3);
    game.Run(1);
    game.world->Find("Canvas/Statement/PlayButton/Start")->GetComponent<Button>()->Click();
    game.Run(1);
    game.world->Get<Input>().SetVirtualAxis("Vertical", 1);
}

// A kick every second, as a player's thumb would give them.
void KickNow(Game& game, int frame) {
    game.world->Get<Input>().SetVirtualButton("kick", frame % 60 == 0);
}

void LevelFrame(benchmark::State& state) {
    Game game;
    StartWalking(game);
    // Untimed steps after U is built, as the physics benchmark takes them: new boxes settle
    // into Bullet's static tree first.
    auto freshRaw = [] {
        auto built = std::make_unique<RawBullet>();
        for (int i = 0; i < 10; ++i)
            built->Step();
        return built;
    };
    auto raw = freshRaw();
    int frame = 0;
    double rawSeconds = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        if (++frame % 150 == 0) raw = freshRaw();
        rawSeconds += Seconds([&] { raw->Step(); });
        KickNow(game, frame);
        const double s = Seconds([&] { game.world->Step(kFrame); });
        frameSeconds += s;
        state.SetIterationTime(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["U_us"] = rawSeconds / n * 1e6;
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["K"] = frameSeconds / rawSeconds;
}
BENCHMARK(LevelFrame)->Iterations(900)->UseManualTime()->Unit(benchmark::kMicrosecond);

void KickThroughProps(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        Game game;
        StartWalking(game);
        frames.clear();
        for (int frame = 1; frame <= 900; ++frame) {
            KickNow(game, frame);
            frames.push_back(Seconds([&] { game.world->Step(kFrame); }));
        }
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    state.counters["median_us"] = median * 1e6;
    state.counters["worst_us"] = sorted.back() * 1e6;
    state.counters["worst_over_median"] = sorted.back() / median;
    state.counters["p99_over_median"] = sorted[sorted.size() * 99 / 100] / median;
}
BENCHMARK(KickThroughProps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
