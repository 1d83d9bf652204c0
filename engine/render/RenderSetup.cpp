/*
 * Ties the render components to the rest of the engine in two independent steps. The first gives a
 * class registry the names under which each component's public fields, and the burst's Play and
 * Stop, are reached as data. The second puts a RenderSystem into a world and has the components
 * that are already enabled join it by running their own OnEnable again, so joining has one path
 * whether the system or the component came first.
 */
#include "engine/render/RenderSetup.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/FreeCamera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sky.h"

namespace engine {

void RegisterRenderClasses(ClassRegistry& registry) {
    MeshRenderer::Bind(registry);
    // The strings are the lookup names and stand apart from the C++ members: a member can be
    // renamed freely, but a changed string breaks data that uses it.
    Class<Camera>(registry, "Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearColor", &Camera::clearColor)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags);
    Class<Light>(registry, "Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadowDistance", &Light::shadowDistance);
    Class<ParticleBurst>(registry, "ParticleBurst")
        .Field("count", &ParticleBurst::count)
        .Field("lifetime", &ParticleBurst::lifetime)
        .Field("speed", &ParticleBurst::speed)
        .Field("size", &ParticleBurst::size)
        .Field("color", &ParticleBurst::color)
        .Field("loop", &ParticleBurst::loop)
        .Field("playOnAwake", &ParticleBurst::playOnAwake)
        .Field("playOnEnable", &ParticleBurst::playOnEnable)
        .Method("Play", &ParticleBurst::Play)
        .Method("Stop", &ParticleBurst::Stop);
    Class<Sky>(registry, "Sky")
        .Field("zenithColor", &Sky::zenithColor)
        .Field("horizonColor", &Sky::horizonColor)
        .Field("groundColor", &Sky::groundColor)
        .Field("cloudColor", &Sky::cloudColor)
        .Field("cloudCover", &Sky::cloudCover)
        .Field("cloudScale", &Sky::cloudScale)
        .Field("wind", &Sky::wind)
        .Field("seed", &Sky::seed);
    Class<FreeCamera>(registry, "FreeCamera")
        .Field("moveSpeed", &FreeCamera::moveSpeed)
        .Field("turnSpeed", &FreeCamera::turnSpeed)
        .Field("dragSensitivity", &FreeCamera::dragSensitivity);
}

RenderSystem& InstallRenderSystem(World& world) {
    // A second call must end here: the lists of cameras, lights, bursts and skies take an entry
    // without checking for duplicates, so walking the scene again could list them twice.
    if (RenderSystem* installed = world.Find<RenderSystem>()) return *installed;
    // The system goes into the world before the walk, because a component such as ParticleBurst
    // looks it up there in OnEnable and does not join if it finds none.
    RenderSystem& system = world.Add(std::make_unique<RenderSystem>(world));
    world.scene().ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (const auto& component : object.components()) {
            if (!component->isActiveAndEnabled()) continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(component.get())) r->OnEnable();
            if (auto* c = dynamic_cast<Camera*>(component.get())) c->OnEnable();
            if (auto* l = dynamic_cast<Light*>(component.get())) l->OnEnable();
            // A burst with playOnEnable set also drops its particles and starts again here.
            if (auto* p = dynamic_cast<ParticleBurst*>(component.get())) p->OnEnable();
            if (auto* s = dynamic_cast<Sky*>(component.get())) s->OnEnable();
        }
    });
    return system;
}

}  // namespace engine
