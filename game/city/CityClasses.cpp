/*
 * Gathers the city behaviours in two entry points: one hands the registry to each class's Bind,
 * the other clears the static fields of the classes that have a reset. Registration describes the
 * classes and their fields, while the reset touches only values shared by all instances, so the
 * two can be changed independently.
 */
#include "game/city/CityClasses.h"

#include "game/city/Attack_on_Civillian.h"
#include "game/city/AudioScript.h"
#include "game/city/Barrel.h"
#include "game/city/Box.h"
#include "game/city/Building.h"
#include "game/city/Building1.h"
#include "game/city/Building2.h"
#include "game/city/Busstop.h"
#include "game/city/Cars.h"
#include "game/city/Electricitypole.h"
#include "game/city/Explosion1.h"
#include "game/city/GasPipeline.h"
#include "game/city/MetalFence.h"
#include "game/city/MyExplosion.h"
#include "game/city/NavMeshMovement.h"
#include "game/city/StairDismount.h"
#include "game/city/StreetLightpole.h"
#include "game/city/Tree.h"
#include "game/city/WaterHit.h"
#include "game/city/corn.h"
#include "game/city/env_inst.h"
#include "game/city/wallHited.h"

namespace game {

// A new behaviour needs its own line here as well as its Bind. Headers and classes do not match
// one to one: Tree1, WoodFence and Embralla are registered beside the class whose header they
// share.
void RegisterCityClasses(engine::ClassRegistry& registry) {
    AudioScript::Bind(registry);
    Tree::Bind(registry);
    Tree1::Bind(registry);
    corn::Bind(registry);
    MetalFence::Bind(registry);
    WoodFence::Bind(registry);
    StreetLightpole::Bind(registry);
    wallHited::Bind(registry);
    Electricitypole::Bind(registry);
    Busstop::Bind(registry);
    Embralla::Bind(registry);
    Building::Bind(registry);
    Building1::Bind(registry);
    Building2::Bind(registry);
    Cars::Bind(registry);
    NavMeshMovement::Bind(registry);
    Attack_on_Civillian::Bind(registry);
    StairDismount::Bind(registry);
    env_inst::Bind(registry);
    WaterHit::Bind(registry);
    MyExplosion::Bind(registry);
    Explosion1::Bind(registry);
    Barrel::Bind(registry);
    Box::Bind(registry);
    GasPipeline::Bind(registry);
}

// A class that gains static state needs a line here, or its values carry over into the next run.
// Building1, for example, would keep its reference to a building of the earlier scene.
void ResetCityClassState() {
    AudioScript::ResetClassState();
    Building1::ResetClassState();
    NavMeshMovement::ResetClassState();
}

}  // namespace game
