/*
 * Puts a short-lived copy of a template object above something that was just counted. The static
 * Show passes the object to the instance that OnEnable registered last, and Add makes the copy and
 * schedules its removal.
 */
#include "game/level/CountedMarks.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

engine::Ref<CountedMarks> CountedMarks::instance;

void CountedMarks::Bind(engine::ClassRegistry& registry) {
    engine::Class<CountedMarks>(registry, "CountedMarks")
        .Field("mark", &CountedMarks::mark)
        .Field("seconds", &CountedMarks::seconds)
        .Field("lift", &CountedMarks::lift);
}

void CountedMarks::ResetClassState() {
    instance.Reset();
}

void CountedMarks::Show(const engine::GameObject& counted) {
    if (CountedMarks* marks = instance.TryGet(); marks && marks->isActiveAndEnabled())
        marks->Add(counted);
}

void CountedMarks::OnEnable() {
    instance = this;
}

void CountedMarks::Add(const engine::GameObject& counted) {
    engine::GameObject* original = mark.TryGet();
    if (!original) return;
    // A building's box is its scale about its centre; a prop's own scale is near one.
    const engine::Transform& t = counted.transform();
    // For a building with a y scale of 10 and the default lift, the mark sits 5 + 1.5 = 6.5 above
    // the centre.
    const engine::Vec3 top = t.position() + engine::Vec3(0, t.lossyScale().y / 2 + lift, 0);
    engine::GameObject& shown = world().Instantiate(*original, top, engine::Quat{1, 0, 0, 0});
    shown.SetActive(true);
    // The lower bound keeps the delay positive even if `seconds` is set to zero or less.
    world().Destroy(shown, std::max(seconds, 0.01f));
}

}  // namespace game
