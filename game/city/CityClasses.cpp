#include "game/city/CityClasses.h"

#include <string>

#include "engine/data/Reflect.h"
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

namespace engine {

template <>
struct EnumNames<game::MyExplosion::forceDirections> {
    static constexpr const char* names[] = {"Forward", "Up", "Forward_Up"};
};
template <>
struct EnumNames<game::Explosion1::forceDirections> {
    static constexpr const char* names[] = {"Forward", "Up", "Forward_Up"};
};
template <>
struct EnumNames<game::Attack_on_Civillian::ForceDirection> {
    static constexpr const char* names[] = {"Forward", "Up_Farward", "Up"};
};

}  // namespace engine

namespace game {

using engine::Class;

namespace {

void RegisterProps(engine::ClassRegistry& r) {
    Class<Tree>(r, "Tree").Field("score", &Tree::score);
    Class<Tree1>(r, "Tree1").Field("score", &Tree1::score);
    Class<corn>(r, "corn").Field("score", &corn::score);
    Class<MetalFence>(r, "MetalFence").Field("score", &MetalFence::score);
    Class<WoodFence>(r, "WoodFence").Field("score", &WoodFence::score);
    Class<StreetLightpole>(r, "StreetLightpole").Field("score", &StreetLightpole::score);
    Class<wallHited>(r, "wallHited").Field("Score", &wallHited::Score);
    Class<Electricitypole>(r, "Electricitypole");
    Class<Busstop>(r, "Busstop");
    Class<Embralla>(r, "Embralla");
}

void RegisterAudioScript(engine::ClassRegistry& r) {
    Class<AudioScript>(r, "AudioScript")
        .Field("bgMusic", &AudioScript::bgMusic)
        .Field("buttonClick", &AudioScript::buttonClick)
        .Field("DinosaurSound", &AudioScript::DinosaurSound)
        .Field("Loading_Sound", &AudioScript::Loading_Sound)
        .Field("Failed", &AudioScript::Failed)
        .Field("Complete", &AudioScript::Complete)
        .Field("horn", &AudioScript::horn)
        .Field("TreeClip", &AudioScript::TreeClip)
        .Field("CarCollisonClip", &AudioScript::CarCollisonClip)
        .Field("HouseCollisionClip", &AudioScript::HouseCollisionClip)
        .Field("ContainerCollisionClip", &AudioScript::ContainerCollisionClip)
        .Field("SignBoardClip", &AudioScript::SignBoardClip)
        .Field("HydrantsClip", &AudioScript::HydrantsClip)
        .Field("TrashCollisionClip", &AudioScript::TrashCollisionClip)
        .Field("FenceCollisionClip", &AudioScript::FenceCollisionClip)
        .Field("walkClip", &AudioScript::walkClip)
        .Field("runClip", &AudioScript::runClip)
        .Field("BrickWallCollisionClip", &AudioScript::BrickWallCollisionClip)
        .Field("MailBoxClip", &AudioScript::MailBoxClip)
        .Field("MetalFenceClip", &AudioScript::MetalFenceClip)
        .Field("StreetLightsClip", &AudioScript::StreetLightsClip)
        .Field("BarrelClip", &AudioScript::BarrelClip)
        .Field("woodenclip", &AudioScript::woodenclip)
        .Field("GasCylinder", &AudioScript::GasCylinder)
        .Field("Polesoundclip", &AudioScript::Polesoundclip)
        .Field("Helpsound", &AudioScript::Helpsound)
        .Field("SoundFemale", &AudioScript::SoundFemale)
        .Field("bgMusicAudioSource", &AudioScript::bgMusicAudioSource)
        .Field("DinsaurSoundSource", &AudioScript::DinsaurSoundSource)
        .Field("LoadingSoundSource", &AudioScript::LoadingSoundSource)
        .Field("buttonClickSource", &AudioScript::buttonClickSource)
        .Field("HornClickSource", &AudioScript::HornClickSource)
        .Field("FailedClickSource", &AudioScript::FailedClickSource)
        .Field("CompleteClickSource", &AudioScript::CompleteClickSource)
        .Field("WoodenClipSource", &AudioScript::WoodenClipSource)
        .Field("StreetLightSource", &AudioScript::StreetLightSource)
        .Field("BarrelClipSource", &AudioScript::BarrelClipSource)
        .Field("MetalFenceSource", &AudioScript::MetalFenceSource)
        .Field("MailBoxSource", &AudioScript::MailBoxSource)
        .Field("BrickWallCollisionSource", &AudioScript::BrickWallCollisionSource)
        .Field("Gascylindersource", &AudioScript::Gascylindersource)
        .Field("Treesoundsource", &AudioScript::Treesoundsource)
        .Field("CarsoundSource", &AudioScript::CarsoundSource)
        .Field("HousesoundSource", &AudioScript::HousesoundSource)
        .Field("PoleSource", &AudioScript::PoleSource)
        .Field("HelpSource", &AudioScript::HelpSource)
        .Field("FemalesoundSource", &AudioScript::FemalesoundSource)
        .Method("playMusic", &AudioScript::playMusic)
        .Method("PlayRaorSound", &AudioScript::PlayRaorSound)
        .Method("playButtonClickSound", &AudioScript::playButtonClickSound)
        .Method("playHornClickSound", &AudioScript::playHornClickSound)
        .Method("playFailSound", &AudioScript::playFailSound)
        .Method("playCompleteSound", &AudioScript::playCompleteSound)
        .Method("playMailBoxSound", &AudioScript::playMailBoxSound)
        .Method("playMetalFenceSound", &AudioScript::playMetalFenceSound)
        .Method("playBarrelClipSound", &AudioScript::playBarrelClipSound)
        .Method("playStreetLightsSound", &AudioScript::playStreetLightsSound)
        .Method("playwoodenclipSound", &AudioScript::playwoodenclipSound)
        .Method("playBrickWallCollisionSound", &AudioScript::playBrickWallCollisionSound)
        .Method("playLoadingSound", &AudioScript::playLoadingSound)
        .Method("PlayGasCylinderSound", &AudioScript::PlayGasCylinderSound)
        .Method("PlayTreesound", &AudioScript::PlayTreesound)
        .Method("PlayCarsounds", &AudioScript::PlayCarsounds)
        .Method("playHousesounds", &AudioScript::playHousesounds)
        .Method("PlayPolesound", &AudioScript::PlayPolesound)
        .Method("PlayHelp", &AudioScript::PlayHelp)
        .Method("PlayFemaleSound", &AudioScript::PlayFemaleSound);
}

void RegisterBuildingsAndCars(engine::ClassRegistry& r) {
    Class<Building>(r, "Building")
        .Field("Score", &Building::Score)
        .Field("AttackingHit", &Building::AttackingHit)
        .Field("BuildingExplosionEffect", &Building::BuildingExplosionEffect)
        .Field("buildingexplosioneffect2", &Building::buildingexplosioneffect2)
        .Field("buildingexplosionsffect3", &Building::buildingexplosionsffect3)
        .Method("BuildingRotation", &Building::BuildingRotation)
        .Method("OFFRotation", &Building::OFFRotation);
    Class<Building1>(r, "Building1")
        .Field("Score", &Building1::Score)
        .Field("AttackingHit", &Building1::AttackingHit)
        .Field("BuildingExplosionEffect", &Building1::BuildingExplosionEffect)
        .Field("robo1", &Building1::robo1)
        .Method("BuildingRotation", &Building1::BuildingRotation)
        .Method("OFFRotation", &Building1::OFFRotation);
    Class<Building2>(r, "Building2")
        .Field("BuildingExplosionEffect", &Building2::BuildingExplosionEffect);
    Class<Cars>(r, "Cars")
        .Field("score", &Cars::score)
        .Field("CarExpolosion", &Cars::CarExpolosion)
        .Field("ExplodedCar", &Cars::ExplodedCar);
}

void RegisterCivilians(engine::ClassRegistry& r) {
    Class<NavMeshMovement>(r, "NavMeshMovement")
        .Field("agent", &NavMeshMovement::agent)
        .Field("increment", &NavMeshMovement::increment)
        .Field("incremented", &NavMeshMovement::incremented)
        .Field("destination", &NavMeshMovement::destination)
        .Field("MovingPoints", &NavMeshMovement::MovingPoints)
        .Field("pointCount", &NavMeshMovement::pointCount)
        .Field("distance", &NavMeshMovement::distance)
        .Field("previousVel", &NavMeshMovement::previousVel)
        .Field("targertArray", &NavMeshMovement::targertArray)
        .Field("canMove", &NavMeshMovement::canMove)
        .Field("Helpsound", &NavMeshMovement::Helpsound)
        .Field("Referencmovingpoint", &NavMeshMovement::Referencmovingpoint)
        .Field("agentDestination", &NavMeshMovement::agentDestination)
        .Field("targetSwitchDistance", &NavMeshMovement::targetSwitchDistance)
        .Field("LookRadius", &NavMeshMovement::LookRadius)
        .Field("animator", &NavMeshMovement::animator)
        .Field("AIsoundDelay", &NavMeshMovement::AIsoundDelay)
        .Field("getdirection", &NavMeshMovement::getdirection)
        .Field("getforce", &NavMeshMovement::getforce)
        .Field("tempPedsRagdoll", &NavMeshMovement::tempPedsRagdoll)
        .Field("PedsRagdoll", &NavMeshMovement::PedsRagdoll)
        .Field("IsLive", &NavMeshMovement::IsLive)
        .Method("Civillian_voice", &NavMeshMovement::Civillian_voice)
        .Method("Delay", &NavMeshMovement::Delay)
        .Method("Walk", &NavMeshMovement::Walk)
        .Method("PauseMovement", &NavMeshMovement::PauseMovement)
        .Method("ResumeMovement", &NavMeshMovement::ResumeMovement)
        .Method("delayragdoll", &NavMeshMovement::delayragdoll)
        .Method("Dead", &NavMeshMovement::Dead)
        .Method("Respawn", &NavMeshMovement::Respawn);
    Class<Attack_on_Civillian>(r, "Attack_on_Civillian")
        .Field("forcedirection", &Attack_on_Civillian::forcedirection)
        .Field("pushForce", &Attack_on_Civillian::pushForce);
    Class<StairDismount>(r, "StairDismount")
        .Field("impactEndTime", &StairDismount::impactEndTime)
        .Field("impactTarget", &StairDismount::impactTarget)
        .Field("impact", &StairDismount::impact)
        .Field("score", &StairDismount::score)
        .Field("spineobj", &StairDismount::spineobj)
        .Method("getnormal", &StairDismount::getnormal);
    Class<env_inst>(r, "env_inst")
        .Field("Envo", &env_inst::Envo)
        .Field("Envo2", &env_inst::Envo2)
        .Field("Envo3", &env_inst::Envo3);
    Class<WaterHit>(r, "WaterHit");
}

// `Radius` is refused at load when it is 0 or less (the falloff divides by it); the load error
// names the file, the line and the object.
template <class T>
void AddRadiusField(Class<T>& type) {
    engine::FieldInfo field;
    field.name = "Radius";
    field.typeName = engine::Codec<float>::TypeName();
    field.copy = [](engine::Component& to, const engine::Component& from) {
        static_cast<T&>(to).Radius = static_cast<const T&>(from).Radius;
    };
    field.load = [](engine::Component& c, const engine::json::Value& v, engine::LoadContext& ctx) {
        float radius = 0;
        engine::Codec<float>::Load(radius, v, ctx);
        if (!(radius > 0)) {
            ctx.Fail(v, "Radius must be above 0 (the blast's falloff divides by it), found " +
                            engine::json::Write(v, 0));
        }
        static_cast<T&>(c).Radius = radius;
    };
    type.info().AddField(std::move(field));
}

template <class T>
void RegisterExplosion(engine::ClassRegistry& r, const char* name) {
    Class<T> type(r, name);
    type.Field("CenterOffset", &T::CenterOffset).Field("ExplosionDelay", &T::ExplosionDelay);
    AddRadiusField(type);
    type.Field("DetectLayer", &T::DetectLayer)
        .Field("pushForce", &T::pushForce)
        .Field("forceDirection", &T::forceDirection)
        .Method("Exlode", &T::Exlode);
}

void RegisterExplosives(engine::ClassRegistry& r) {
    RegisterExplosion<MyExplosion>(r, "MyExplosion");
    RegisterExplosion<Explosion1>(r, "Explosion1");
    Class<Barrel>(r, "Barrel")
        .Field("score", &Barrel::score)
        .Field("GasCyclinder", &Barrel::GasCyclinder)
        .Field("fire", &Barrel::fire);
    Class<Box>(r, "Box").Field("score", &Box::score);
    Class<GasPipeline>(r, "GasPipeline").Field("score", &GasPipeline::score);
}

}  // namespace

void RegisterCityClasses(engine::ClassRegistry& registry) {
    RegisterAudioScript(registry);
    RegisterProps(registry);
    RegisterBuildingsAndCars(registry);
    RegisterCivilians(registry);
    RegisterExplosives(registry);
}

}  // namespace game
