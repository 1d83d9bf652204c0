/*
 * Sets up a level in one pass of Start: the saved robot choice picks an entry in the per-robot
 * lists, and the level counter picks a marker index. The game mode then decides which marker list
 * is used and which extra objects are switched on. The robot is moved before it is activated, so
 * whatever runs on activation finds it in place. The camera target and the time scale come last
 * and apply in every mode.
 */
#include "game/player/PlayersHolder.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/FollowCamera.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"
#include "game/state/Tallies.h"

namespace game {

engine::Ref<PlayersHolder> PlayersHolder::instance;
// Another name for the counter in Tallies, not a copy: a write through either one is seen by both.
int& PlayersHolder::civilliansKilled = Tallies::civilliansKilled;

void PlayersHolder::Bind(engine::ClassRegistry& r) {
    engine::Class<PlayersHolder>(r, "PlayersHolder")
        .Field("Players", &PlayersHolder::Players)
        .Field("center", &PlayersHolder::center_)
        .Field("guri1", &PlayersHolder::guri1)
        .Field("guri2", &PlayersHolder::guri2)
        .Field("guri3", &PlayersHolder::guri3)
        .Field("guri4", &PlayersHolder::guri4)
        .Field("mainguri", &PlayersHolder::mainguri)
        .Field("gori", &PlayersHolder::gori)
        .Field("CameraTarget", &PlayersHolder::CameraTarget)
        .Field("Attack", &PlayersHolder::Attack)
        .Field("civilliansTokillPerlevel", &PlayersHolder::civilliansTokillPerlevel)
        .Field("SpawnPoint", &PlayersHolder::SpawnPoint)
        .Field("spawnpoint2", &PlayersHolder::spawnpoint2)
        .Field("spawnpoint3", &PlayersHolder::spawnpoint3)
        .Field("spawn2", &PlayersHolder::spawn2)
        .Field("spawn4", &PlayersHolder::spawn4)
        .Field("spawn5", &PlayersHolder::spawn5)
        .Field("point", &PlayersHolder::point);
}

void PlayersHolder::ResetClassState() {
    civilliansKilled = 0;
    instance.Reset();
}

void PlayersHolder::Start() {
    instance = this;
    civilliansKilled = 0;
    const int sel = Prefs(*this).GetInt(keys::kSelectedHorse);
    engine::GameObject& robot = *Players[sel];
    // Levels count from 1 and markers from 0, so level 1 gives index 0. PlaceAt may lower the
    // value further.
    point = Globalscript::currentlevel - 1;

    const int mood = Mood(*this);
    // With mode 1 and level 11 this block is skipped: the robot keeps the position it has in the
    // scene and no Attack entry is switched on, yet it is still activated and followed below.
    if (Globalscript::currentlevel <= 10 && mood == 1) {
        if (sel == 0 || sel == 1) {
            PlaceAt(SpawnPoint, robot);
            gori->SetActive(true);
        } else {
            PlaceAt(spawn2, robot);
        }
        Attack[Prefs(*this).GetInt(keys::kSelectedHorse)]->SetActive(true);
    }
    if (Globalscript::currentlevel1 <= 10 && Mood(*this) == 2) {
        if (sel == 0 || sel == 1) {
            PlaceAt(spawnpoint2, robot);
            gori->SetActive(true);
        } else {
            PlaceAt(spawn5, robot);
        }
        Attack[Prefs(*this).GetInt(keys::kSelectedHorse)]->SetActive(true);
    }
    if (Mood(*this) == 3) {
        if (sel == 0) {
            PlaceAt(spawnpoint3, robot);
            gori->SetActive(true);
        } else if (sel == 1) {
            PlaceAt(SpawnPoint, robot);
            gori->SetActive(true);
        } else {
            PlaceAt(spawn2, robot);
        }
        guri1->SetActive(true);
        Attack[Prefs(*this).GetInt(keys::kSelectedHorse)]->SetActive(true);
    }

    robot.SetActive(true);
    engine::GameObject* camera = world().FindWithTag("MainCamera");
    if (!camera) throw engine::MissingReference("no object tagged MainCamera");
    camera->Require<engine::FollowCamera>().SetTarget(CameraTarget[sel].get());
    world().time().timeScale = 1;
}

void PlayersHolder::PlaceAt(const engine::List<engine::Ref<engine::GameObject>>& markers,
                            engine::GameObject& robot) {
    // The level counter of game mode 1 indexes the markers in every mode; after its tenth
    // level is won it is past the last one, and the robot then takes the last marker.
    point = std::clamp(point, 0, std::max(markers.size() - 1, 0));
    // `point` is now within the list: with 10 markers, level 11 arrives as 10 and becomes 9. The
    // limited value stays in the field.
    const engine::Transform& marker = markers[point]->transform();
    robot.transform().SetPosition(marker.position());
    robot.transform().SetRotation(marker.rotation());
}

}  // namespace game
