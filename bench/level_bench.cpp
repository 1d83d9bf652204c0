// What the playable level costs a frame, headless (no drawing):
//   LevelFrame: game mode 1 level 1 with everything live (props, traffic, civilians, the walking
//     robot striding through the city and kicking), against U: a plain Bullet world stepping
//     1,000 moving boxes, built afresh every 150 frames and stepped ten times untimed each time,
//     as the physics benchmark does. Reports K = frame / U (goal: K at most 0.4).
//   KickThroughProps: the robot walks and kicks along its street, knocking over lamps, fences
//     and trees; reports the slowest frame over the median frame (goal: at most 2), the slowest
//     frame being at least the one with the most new contacts.
//   TrafficScaling: the same level with its 40 traffic cars against the level with each car
//     doubled (a second car on its route, half a route on), frames interleaved so both see the
//     same machine load; the traffic system's own step (lanes, speeds, probes, moves) is timed
//     apart, as five extra steps after each run of frames (goal: the step's ratio at most 2.1).
#include <benchmark/benchmark.h>

#include "LevelBench.h"

#include <algorithm>
#include <vector>

#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/packages/TrafficCar.h"
#include "engine/packages/TrafficLane.h"
#include "engine/packages/TrafficSystem.h"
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

// The level's cars that drive a route.
std::vector<TrafficCar*> CarsOnLanes(Game& game) {
    std::vector<TrafficCar*> cars;
    for (GameObject* object : game.world->FindObjectsWithTag("TrafficCar")) {
        auto* car = object->GetComponent<TrafficCar>();
        if (car && car->onLane()) cars.push_back(car);
    }
    return cars;
}

// A second car on each car's route, half the route ahead of it.
void DoubleTheTraffic(Game& game) {
    for (TrafficCar* car : CarsOnLanes(game)) {
        const TrafficLane& lane = *car->currentLane();
        const Vec3 at = lane.PointAt(car->distanceAlong() + lane.length() / 2);
        game.world->Instantiate(car->gameObject(), at, car->transform().rotation());
    }
}

void TrafficScaling(benchmark::State& state) {
    Game few;
    Game many;
    StartWalking(few);
    StartWalking(many);
    DoubleTheTraffic(many);
    many.Run(1);
    TrafficSystem& fewTraffic = few.world->Get<TrafficSystem>();
    TrafficSystem& manyTraffic = many.world->Get<TrafficSystem>();
    double fewFrames = 0, manyFrames = 0, fewSteps = 0, manySteps = 0;
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            ++frame;
            KickNow(few, frame);
            KickNow(many, frame);
            fewFrames += Seconds([&] { few.world->Step(kFrame); });
            manyFrames += Seconds([&] { many.world->Step(kFrame); });
        }
        fewSteps += Seconds([&] {
            for (int i = 0; i < 5; ++i)
                fewTraffic.FixedStep(kStep);
        });
        manySteps += Seconds([&] {
            for (int i = 0; i < 5; ++i)
                manyTraffic.FixedStep(kStep);
        });
    }
    const double frames = static_cast<double>(frame);
    const double steps = 5.0 * static_cast<double>(state.iterations());
    state.counters["cars_few"] = static_cast<double>(CarsOnLanes(few).size());
    state.counters["cars_many"] = static_cast<double>(CarsOnLanes(many).size());
    state.counters["frame_us_few"] = fewFrames / frames * 1e6;
    state.counters["frame_us_many"] = manyFrames / frames * 1e6;
    state.counters["ratio_frame"] = manyFrames / fewFrames;
    state.counters["traffic_step_us_few"] = fewSteps / steps * 1e6;
    state.counters["traffic_step_us_many"] = manySteps / steps * 1e6;
    state.counters["ratio_traffic_step"] = manySteps / fewSteps;
}
BENCHMARK(TrafficScaling)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
