/*
 * Loads JSON scenes into a world with a render system and checks the batches that Sync makes from
 * the mesh renderers. A typical test syncs once to fill the batches, changes the scene, syncs
 * again and then reads instances, keys or the rewrite count. Some tests expect exact numbers for a
 * known change, while ExpectBatchesMatchTheScene compares the batches with the whole scene after
 * changes of many kinds. The rest cover late installation, camera order and load errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "engine/data/LoadContext.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/RenderSystem.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// A test world whose render system is there before the scene loads, as in the game.
struct RenderWorld : TestWorld {
    // The extra registration runs inside the base constructor's callback, so those component types
    // are known before a test calls Load. Null means render classes alone.
    explicit RenderWorld(void (*moreClasses)(ClassRegistry&) = nullptr)
        : TestWorld([moreClasses](ClassRegistry& classes) {
              RegisterRenderClasses(classes);
              if (moreClasses) moreClasses(classes);
          }) {
        system = &InstallRenderSystem(*world);
    }
    RenderSystem* system;

    int InstancesOf(PrimitiveMesh mesh) const {
        int n = 0;
        // One mesh can be spread over several batches, since the key also separates textures,
        // shadow casting and transparency, so the counts are added up.
        for (const Batch& b : system->batches()) {
            if (b.key.mesh == mesh) n += static_cast<int>(b.instances.size());
        }
        return n;
    }
};

// A street: a parent with boxes of two colours and a cylinder, a sphere on its own, and a box
// that starts switched off.
const char* kStreet = R"({"objects": [
  {"name": "Street", "position": [0, 0, 10], "children": [
    {"name": "RedBox", "position": [1, 0, 0], "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "box", "color": [1, 0, 0]}}]},
    {"name": "BlueBox", "position": [2, 0, 0], "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "box", "color": [0, 0, 1]}}]},
    {"name": "Pole", "position": [3, 0, 0], "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "cylinder"}}]}]},
  {"name": "Ball", "position": [0, 5, 0], "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "sphere", "castShadows": false}}]},
  {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]}
]})";

TEST(RenderSystem, GroupsRenderersByMeshAndKeepsColourPerInstance) {
    RenderWorld t;
    t.Load(kStreet);
    t.system->Sync();
    // Red and blue boxes share one batch; the inactive box is not in any.
    EXPECT_EQ(t.system->batches().size(), 3u);
    EXPECT_EQ(t.InstancesOf(PrimitiveMesh::Box), 2);
    EXPECT_EQ(t.InstancesOf(PrimitiveMesh::Cylinder), 1);
    // RedBox, BlueBox, Pole and Ball. Hidden is loaded but inactive, so it is not counted.
    EXPECT_EQ(t.system->rendererCount(), 4u);

    // The test relies on RedBox being the first renderer in the scene: its batch is the first, and
    // it is instance 0 with BlueBox after it.
    const Batch& boxes = t.system->batches()[0];
    ASSERT_EQ(boxes.key.mesh, PrimitiveMesh::Box);
    // The scene gives three colour components, and the missing alpha becomes 1, which keeps the
    // box opaque.
    EXPECT_EQ(boxes.instances[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(boxes.instances[1].color, (Color{0, 0, 1, 1}));
    // World matrices include the parent's offset.
    EXPECT_EQ(Vec3(boxes.instances[1].model[3]), Vec3(2, 0, 10));
}

TEST(RenderSystem, RewritesOnlyWhatMovedOrChanged) {
    RenderWorld t;
    t.Load(kStreet);
    t.system->Sync();
    // The first Sync enters the renderers into their batches. This second one has nothing left to
    // do, which is what the rewrite count measures.
    t.system->Sync();
    EXPECT_EQ(t.system->lastRewrites(), 0u) << "static objects are not rewritten";
    // Kept across an idle Sync: a revision that rose without a change would make a reader of the
    // batches send the same data again.
    std::uint64_t boxRevision = t.system->batches()[0].revision;
    t.system->Sync();
    EXPECT_EQ(t.system->batches()[0].revision, boxRevision) << "an unchanged batch is not re-sent";

    t.Find("Ball").transform().SetPosition(Vec3(0, 6, 0));
    t.system->Sync();
    EXPECT_EQ(t.system->lastRewrites(), 1u);

    // Moving a parent moves every renderer below it.
    t.Find("Street").transform().SetPosition(Vec3(0, 0, 20));
    t.system->Sync();
    // RedBox, BlueBox and Pole. Street has no renderer to rewrite, and Ball stands outside it.
    EXPECT_EQ(t.system->lastRewrites(), 3u);
    EXPECT_EQ(Vec3(t.system->batches()[0].instances[0].model[3]), Vec3(1, 0, 20));

    t.Find("Street/RedBox").GetComponent<MeshRenderer>()->SetColor(Color{0, 1, 0, 1});
    t.system->Sync();
    // Opaque colour is instance data and not part of the batch key, so the box is rewritten in
    // place and keeps index 0.
    EXPECT_EQ(t.system->lastRewrites(), 1u);
    EXPECT_EQ(t.system->batches()[0].instances[0].color, (Color{0, 1, 0, 1}));
}

TEST(RenderSystem, ChangingMeshTransparencyOrShadowsMovesTheRendererToAnotherBatch) {
    struct Case {
        const char* what;
        void (*change)(MeshRenderer&);
        // As the cases below fill it, the key holds the mesh, a texture number with 0 for no
        // texture, whether shadows are cast, and whether the renderer is see-through.
        BatchKey expected;
    };
    const Case cases[] = {
        {"mesh",
         [](MeshRenderer& r) { r.SetMesh(PrimitiveMesh::Capsule); },
         {PrimitiveMesh::Capsule, 0, true, false}},
        {"see-through colour",
         [](MeshRenderer& r) {
             // Alpha below 1 is what flips the last field of the key. A change of red, green or
             // blue alone would leave the box where it is.
             r.SetColor(Color{1, 0, 0, 0.5f});
         },
         {PrimitiveMesh::Box, 0, true, true}},
        {"shadows",
         [](MeshRenderer& r) { r.SetCastShadows(false); },
         {PrimitiveMesh::Box, 0, false, false}},
        {"texture",
         [](MeshRenderer& r) { r.SetTexture("bricks"); },
         {PrimitiveMesh::Box, 1, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that one change cannot add to the next and RedBox starts
        // out sharing its batch with BlueBox.
        RenderWorld t;
        t.Load(kStreet);
        t.system->Sync();
        c.change(*t.Find("Street/RedBox").GetComponent<MeshRenderer>());
        t.system->Sync();
        int found = 0;
        for (const Batch& b : t.system->batches()) {
            if (b.key == c.expected) {
                // No other renderer in the street has any of these keys, so RedBox must be alone
                // in its new batch.
                ASSERT_EQ(b.instances.size(), 1u);
                EXPECT_EQ(Vec3(b.instances[0].model[3]), Vec3(1, 0, 10));
                ++found;
            }
        }
        // Zero would mean the renderer was lost or got another key, and two would mean that one
        // key has two batches.
        EXPECT_EQ(found, 1);
        // The blue box stays, moved into the freed slot.
        EXPECT_EQ(t.system->batches()[0].instances.size(), 1u);
        EXPECT_EQ(t.system->batches()[0].instances[0].color, (Color{0, 0, 1, 1}));
    }
}

TEST(RenderSystem, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
    RenderWorld t;
    t.Load(kStreet);
    // The children's own switches are untouched; they must vanish because an object above them is
    // off.
    t.Find("Street").SetActive(false);
    t.system->Sync();
    EXPECT_EQ(t.InstancesOf(PrimitiveMesh::Box), 0);
    EXPECT_EQ(t.InstancesOf(PrimitiveMesh::Cylinder), 0);

    t.Find("Street").SetActive(true);
    t.Find("Street/BlueBox").GetComponent<MeshRenderer>()->SetEnabled(false);
    // Hidden names no mesh in the scene and is counted as a box below, so box is the default.
    t.Find("Hidden").SetActive(true);
    t.system->Sync();
    EXPECT_EQ(t.InstancesOf(PrimitiveMesh::Box), 2);  // RedBox and Hidden

    t.world->Destroy(t.Find("Street"));
    t.Step();
    t.system->Sync();
    // Hidden is the box that remains. BlueBox went with its parent although its renderer was
    // disabled and had no instance.
    EXPECT_EQ(t.InstancesOf(PrimitiveMesh::Box), 1);
    EXPECT_EQ(t.InstancesOf(PrimitiveMesh::Cylinder), 0);
    // Ball and Hidden.
    EXPECT_EQ(t.system->rendererCount(), 2u);
}

TEST(RenderSystem, InstalledAfterLoadingPicksUpWhatIsAlreadyEnabled) {
    // A plain TestWorld, because RenderWorld would install the system before the scene is loaded.
    TestWorld t(RegisterRenderClasses);
    t.Load(R"({"objects": [
      {"name": "Eye", "components": [{"type": "Camera", "fields": {"depth": 2}}]},
      {"name": "Low", "components": [{"type": "Camera", "fields": {"depth": -1}}]},
      {"name": "Sun", "components": [{"type": "Light"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer"}]}]})");
    RenderSystem& system = InstallRenderSystem(*t.world);
    // Installing twice hands back the system already there, so its renderers, cameras and light
    // are not lost.
    EXPECT_EQ(&InstallRenderSystem(*t.world), &system);
    system.Sync();
    EXPECT_EQ(system.rendererCount(), 1u);
    EXPECT_NE(system.light(), nullptr);
    std::vector<Camera*> cameras = system.CamerasInDrawOrder();
    ASSERT_EQ(cameras.size(), 2u);
    // Eye comes first in the scene but has depth 2 against -1, so the order must come from depth,
    // lowest first.
    EXPECT_EQ(cameras[0]->name(), "Low");
    EXPECT_EQ(cameras[1]->name(), "Eye");
}

TEST(RenderSystem, AnUnknownMeshNameIsALoadErrorNamingFileLineAndObject) {
    RenderWorld t;
    try {
        t.Load(R"({"objects": [
  {"name": "Crate", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "teapot"}}]}]})",
               "yard");
        FAIL() << "loaded a scene with an unknown mesh";
    } catch (const LoadError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("yard"), std::string::npos) << message;
        EXPECT_NE(message.find(":3:"), std::string::npos) << message;
        EXPECT_NE(message.find("Crate"), std::string::npos) << message;
        EXPECT_NE(message.find("\"teapot\""), std::string::npos) << message;
        // The message also lists the accepted names, so a scene's writer can correct the word
        // without reading code.
        EXPECT_NE(message.find("box, sphere, cylinder, capsule, plane"), std::string::npos)
            << message;
    }
}

// What the batches must hold after a Sync: one instance for each enabled renderer of an active
// object, each with its object's present world matrix and its renderer's colour. Anything the
// sync failed to visit shows here as a stale matrix or colour, or a missing or extra instance.
void ExpectBatchesMatchTheScene(RenderWorld& t) {
    std::size_t instances = 0;
    for (const Batch& b : t.system->batches()) {
        for (std::size_t i = 0; i < b.instances.size(); ++i) {
            // The two arrays run in parallel: owners[i] is the renderer behind instances[i].
            // Removing or moving an instance has to do the same to its owner, or the checks below
            // compare the wrong pair.
            const MeshRenderer& owner = *b.owners[i];
            SCOPED_TRACE(owner.gameObject().name());
            EXPECT_TRUE(owner.isActiveAndEnabled());
            // Compared without a tolerance, since the instance should hold the very matrix the
            // transform gives.
            EXPECT_EQ(b.instances[i].model, owner.transform().localToWorld());
            EXPECT_EQ(b.instances[i].color, owner.color());
            EXPECT_EQ(b.key.mesh, owner.mesh());
        }
        instances += b.instances.size();
    }
    // The loop above sees just the renderers that have an instance. Counting the enabled ones in
    // the scene as well shows up a renderer that was left out.
    std::size_t shown = 0;
    t.world->scene().ForEachObject([&](GameObject& o) {
        for (MeshRenderer* r : o.GetComponents<MeshRenderer>())
            shown += r->isActiveAndEnabled() ? 1 : 0;
    });
    EXPECT_EQ(instances, shown);
}

// A yard: a crane whose arm (no renderer of its own) carries a hook with a load below it, a
// lamp, and a crate. Each case changes the scene in one way a sync that visits only what moved
// or changed could miss.
const char* kYard = R"({"objects": [
  {"name": "Crane", "position": [0, 0, 5], "components": [{"type": "MeshRenderer"}], "children": [
    {"name": "Arm", "position": [0, 10, 0], "children": [
      {"name": "Hook", "position": [4, 0, 0], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "sphere"}}], "children": [
        {"name": "Load", "position": [0, -2, 0], "components": [
          {"type": "MeshRenderer", "fields": {"color": [0, 1, 0]}}]}]}]}]},
  {"name": "Lamp", "position": [-3, 0, 0], "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "cylinder", "color": [1, 1, 0]}}]},
  {"name": "Crate", "position": [3, 0, 0], "components": [{"type": "MeshRenderer"}]}
]})";

TEST(RenderSystem, EveryMoveAndChangeShowsAtTheNextSync) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything and reach the
        // scene through their parameter.
        void (*change)(RenderWorld&);
    };
    const Case cases[] = {
        {"a grandchild below a moved parent that has no renderer",
         [](RenderWorld& t) { t.Find("Crane/Arm").transform().Rotate(Vec3(0, 90, 0)); }},
        {"the root of the hierarchy moved",
         [](RenderWorld& t) { t.Find("Crane").transform().SetPosition(Vec3(0, 0, 9)); }},
        {"a colour change without a move",
         [](RenderWorld& t) {
             t.Find("Lamp").GetComponent<MeshRenderer>()->SetColor(Color{1, 0, 0, 1});
         }},
        {"a mesh change and a move in the same frame",
         [](RenderWorld& t) {
             GameObject& crate = t.Find("Crate");
             // The mesh takes the crate to another batch while the move makes its matrix stale;
             // the instance in the new batch must have the new matrix.
             crate.GetComponent<MeshRenderer>()->SetMesh(PrimitiveMesh::Capsule);
             crate.transform().SetPosition(Vec3(3, 2, 0));
         }},
        {"a renderer moved while disabled and enabled again",
         [](RenderWorld& t) {
             GameObject& lamp = t.Find("Lamp");
             lamp.GetComponent<MeshRenderer>()->SetEnabled(false);
             // This Sync drops the lamp's instance. The move and colour change then happen with no
             // instance to write to, and the next Sync passes over them, so enabling must read the
             // present values afresh.
             t.system->Sync();
             lamp.transform().SetPosition(Vec3(-3, 0, 7));
             lamp.GetComponent<MeshRenderer>()->SetColor(Color{0, 0, 1, 1});
             t.system->Sync();
             lamp.GetComponent<MeshRenderer>()->SetEnabled(true);
         }},
        {"an object switched off and on again after its parent moved",
         [](RenderWorld& t) {
             t.Find("Crane/Arm").SetActive(false);
             t.Find("Crane").transform().SetPosition(Vec3(5, 0, 5));
             // The crane's move is synced while the arm is off. When the arm returns without
             // moving itself, Hook must be at (5,0,5) + (0,10,0) + (4,0,0) = (9,10,5), and Load
             // two below it.
             t.system->Sync();
             t.Find("Crane/Arm").SetActive(true);
         }},
        {"moved, then destroyed in the same frame, beside another move",
         [](RenderWorld& t) {
             t.Find("Crate").transform().SetPosition(Vec3(30, 0, 0));
             t.Find("Lamp").transform().SetPosition(Vec3(-30, 0, 0));
             // The crate's move is still waiting for a Sync when the crate is destroyed. The
             // lamp's move, made in the same frame, must not get lost with it.
             t.world->Destroy(t.Find("Crate"));
             t.Step();
         }},
        {"reparented under another object, which then moves",
         [](RenderWorld& t) {
             t.Find("Crate").transform().SetParent(&t.Find("Lamp").transform());
             // Syncing here separates the reparenting from the move that follows, so the crate has
             // to be found through its new parent.
             t.system->Sync();
             t.Find("Lamp").transform().SetPosition(Vec3(-3, 4, 0));
         }},
        {"moved after another system took its own moved list",
         [](RenderWorld& t) {
             // Readers have separate moved lists under their own numbers. Emptying the list of
             // this one must leave the crate on the render system's list.
             const int other = t.world->AddMovedListReader();
             t.Find("Crate").transform().Watch(other);
             t.Find("Crate").transform().SetPosition(Vec3(3, 0, 8));
             std::vector<Transform*> taken;
             t.world->scene().TakeMovedTransforms(other, taken);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderWorld t;
        t.Load(kYard);
        // Without this first Sync the second would enter the objects as new and could not miss a
        // change.
        t.system->Sync();
        c.change(t);
        t.system->Sync();
        ExpectBatchesMatchTheScene(t);
    }
}

TEST(RenderSystem, BodiesMovedByPhysicsAreRedrawnWhereTheyLanded) {
    // The physics component types must be registered before Load, or the scene's bodies and
    // colliders would be unknown to it.
    RenderWorld t(RegisterPhysicsClasses);
    InstallPhysics(*t.world);
    t.Load(R"({"objects": [
      {"name": "Floor", "scale": [20, 1, 20], "components": [
        {"type": "BoxCollider"}, {"type": "MeshRenderer"}]},
      {"name": "Ball", "position": [0, 6, 0], "components": [
        {"type": "Rigidbody"}, {"type": "SphereCollider"},
        {"type": "MeshRenderer", "fields": {"mesh": "sphere"}}], "children": [
        {"name": "Flag", "position": [0, 1, 0], "components": [{"type": "MeshRenderer"}]}]}
    ]})");
    t.system->Sync();
    t.Step(30);  // falling: physics writes the ball's pose back each step
    t.system->Sync();
    EXPECT_LT(t.Find("Ball").transform().position().y, 5.5f);
    // Flag has no body of its own and follows as a child of Ball. The floor stays still, so its
    // instance is not touched.
    EXPECT_EQ(t.system->lastRewrites(), 2u) << "the ball and the flag on it";
    ExpectBatchesMatchTheScene(t);
    // Long enough for the ball to land and stop, so the batches must have kept the last pose even
    // if recent steps moved nothing.
    t.Step(200);  // at rest on the floor
    t.system->Sync();
    ExpectBatchesMatchTheScene(t);
}

}  // namespace
