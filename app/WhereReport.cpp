/*
 * Builds and logs a line telling where the live player is and what is near it. Step adds up frame
 * time and asks Line for the text once half a second has gathered. Line reads the world afresh on
 * each call, so the only state kept is the time since the last line written.
 */
#include "app/WhereReport.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/player/HandPickUp.h"

namespace app {

namespace {

std::string Place(const engine::Vec3& at) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", at.x, at.y, at.z);
    return text;
}

}  // namespace

void WhereReport::Step(engine::World& world, float seconds) {
    sinceLine_ += seconds;
    if (sinceLine_ < kEverySeconds) return;
    const std::string line = Line(world);
    // Without a live player the timer stays full, so the next frame tries again instead of waiting
    // another half second.
    if (line.empty()) return;
    sinceLine_ = 0;
    world.log().Debug(line);
}

std::string WhereReport::Line(engine::World& world) {
    engine::GameObject* player = nullptr;
    for (engine::GameObject* o : world.FindObjectsWithTag("Player")) {
        if (o->activeInHierarchy()) {
            player = o;
            break;
        }
    }
    if (!player) return "";
    const engine::Vec3 at = player->transform().position();
    const engine::Vec3 ahead = player->transform().forward();
    // x goes first so that the angle is measured from +z; facing -x gives -90, not 270.
    const float heading = glm::degrees(std::atan2(ahead.x, ahead.z));
    char head[32];
    std::snprintf(head, sizeof head, " heading %.1f", heading);
    std::string line = "where: " + player->name() + " at " + Place(at) + head;

    const engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const engine::GameObject* car : world.FindObjectsWithTag("TrafficCar")) {
        if (!car->activeInHierarchy()) continue;
        const float distance = glm::distance(car->transform().position(), at);
        // On equal distances the car found first stays.
        if (distance < best) {
            best = distance;
            nearest = car;
        }
    }
    if (nearest) {
        line += "; nearest car \"" + nearest->name() + "\" at " +
                Place(nearest->transform().position());
    }
    if (auto* hand = player->GetComponentInChildren<game::HandPickUp>()) {
        if (const engine::GameObject* held = hand->Car.TryGet())
            line += "; holding \"" + held->name() + "\"";
    }
    return line;
}

}  // namespace app
