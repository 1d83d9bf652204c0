/*
 * Checks where references point after an object tree is copied. References to something inside the
 * copied tree must move to the matching part of the copy, and those to anything outside must stay
 * as they were. One test copies an object of the running scene, the other a template that is not
 * part of it.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Holds one field for each kind of reference that a copy has to handle, plus a plain number.
class Linker : public Component {
public:
    Ref<GameObject> object;
    Ref<Transform> point;
    Ref<Linker> peer;
    List<Ref<GameObject>> many;
    CallList onUse;
    float speed = 1;
    // Empty because the tests only look at the target of the stored call and never run it.
    void Use() {}
};

// Scenes reach fields and methods through these strings, including "Use" in the onUse list.
void Register(ClassRegistry& r) {
    Class<Linker>(r, "Linker")
        .Field("object", &Linker::object)
        .Field("point", &Linker::point)
        .Field("peer", &Linker::peer)
        .Field("many", &Linker::many)
        .Field("onUse", &Linker::onUse)
        .Field("speed", &Linker::speed)
        .Method("Use", &Linker::Use);
}

TEST(Instantiate, RemapsReferencesInsideTheCopyAndKeepsThoseOutside) {
    TestWorld t(Register);
    t.Load(R"({"objects": [
      {"name": "Outside"},
      {"name": "Car", "components": [{"type": "Linker", "fields": {
          "object": "Car/Wheel", "point": "Car/Wheel/Hub", "peer": "Car/Wheel", "many": ["Car/Wheel", "Outside", null],
          "onUse": [{"target": "Car/Wheel", "component": "Linker", "method": "Use"}], "speed": 7}}],
       "children": [{"name": "Wheel", "components": [{"type": "Linker", "fields": {"object": "Outside"}}],
                     "children": [{"name": "Hub"}]}]}]})");
    GameObject& original = t.Find("Car");
    // The rotation is the identity, so the copy's children are shifted by the position alone.
    GameObject& copy = t.world->Instantiate(original, Vec3(0, 0, 10), Quat(1, 0, 0, 0));
    auto* link = copy.GetComponent<Linker>();
    GameObject* wheel = copy.FindChild("Wheel");
    ASSERT_NE(wheel, nullptr);
    // Rules out a copy that shares its child with the original, which would make the checks below
    // pass for the wrong reason.
    ASSERT_NE(wheel, original.FindChild("Wheel"));

    EXPECT_EQ(link->object.get(), wheel);
    EXPECT_EQ(link->point.get(), &wheel->transform().GetChild(0));
    // The scene gives only the path of an object here; the reference resolves to the Linker on it.
    EXPECT_EQ(link->peer.get(), wheel->GetComponent<Linker>());
    EXPECT_EQ(link->many[0].get(), wheel);
    EXPECT_EQ(link->many[1].get(), &t.Find("Outside"));
    // An empty entry keeps its place in the list instead of being dropped.
    EXPECT_FALSE(link->many[2]);
    EXPECT_EQ(link->onUse.calls.at(0).target.get(), wheel);
    // Fields that aren't references are copied too: 7 comes from the scene, where the default is
    // 1.
    EXPECT_EQ(link->speed, 7);
    // The wheel's own reference leaves the copied tree, so the copy shares its target with the
    // original.
    EXPECT_EQ(wheel->GetComponent<Linker>()->object.get(), &t.Find("Outside"));
    EXPECT_EQ(wheel->transform().position(), Vec3(0, 0, 10));
    // The original is untouched.
    EXPECT_EQ(original.GetComponent<Linker>()->object.get(), original.FindChild("Wheel"));
}

TEST(Instantiate, CopiesOfTemplatesLandInTheLiveScene) {
    TestWorld t(Register);
    // Added before the scene that names it. Its "Lid" is a path below the template's own root.
    t.templates().AddSource("Crate", R"({"name": "Crate", "tag": "Prop",
        "components": [{"type": "Linker", "fields": {"object": "Lid"}}], "children": [{"name": "Lid"}]})");
    t.Load(R"({"objects": [{"name": "Spawner", "components": [{"type": "Linker",
        "fields": {"object": {"template": "Crate"}}}]}]})");
    auto* spawner = t.Find("Spawner").GetComponent<Linker>();
    GameObject& crate = t.world->Instantiate(*spawner->object, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    EXPECT_EQ(&crate.scene(), &t.world->scene());
    EXPECT_TRUE(crate.activeInHierarchy());
    // The template has the same tag, so finding the copy shows that the search does not return
    // templates.
    EXPECT_EQ(t.world->FindWithTag("Prop"), &crate);
    EXPECT_EQ(crate.GetComponent<Linker>()->object.get(), crate.FindChild("Lid"));
    EXPECT_FALSE(spawner->object->activeInHierarchy());  // the template itself never wakes
}

}  // namespace
