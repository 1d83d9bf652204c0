#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

class World;
class RenderSystem;

// MeshRenderer, Camera, Light, ParticleBurst, Sky and the small helpers of the demo scene, so scene
// data can name them.
void RegisterRenderClasses(ClassRegistry& registry);

// Adds the RenderSystem to `world`, once, and picks up the renderers, cameras, lights and
// particle bursts already enabled in the live scene; later ones join it when they are enabled.
// Needs no GPU: the Renderer that draws it is made where a GL context exists.
RenderSystem& InstallRenderSystem(World& world);

}  // namespace engine
