/*
 * Checks component and child lookups that must either succeed or throw MissingReference. Axle
 * makes its lookup inside Update while the world steps and adds an entry to the world's shared
 * CallRecord once past it, so a handler that was cut short shows up as a missing entry. The tests
 * also call the lookups directly, where the exception reaches the caller.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace engine;
using testing_support::CallRecord;
using testing_support::TestWorld;

namespace {

class Wheel : public Component {};

// Each frame needs the Wheel on its own object and notes what it found.
class Axle : public Component {
public:
    void Update() override {
        // Throws on Cart/Bare, which has an Axle but no Wheel, so the line below adds no entry for
        // that object.
        Wheel& wheel = gameObject().Require<Wheel>();
        world().Get<CallRecord>().Add(wheel.gameObject().name() + " turns");
    }
};

void Register(ClassRegistry& r) {
    Class<Wheel>(r, "Wheel");
    Class<Axle>(r, "Axle");
}

TEST(RequiredComponent, ReturnsThePresentOneAndAMissingOneStopsOnlyItsHandler) {
    TestWorld t(Register);
    t.Load(R"({"objects": [
        {"name": "Car", "components": [{"type": "Axle"}, {"type": "Wheel"}]},
        {"name": "Cart", "children": [{"name": "Bare", "components": [{"type": "Axle"}]}]}]})");
    t.Step();
    EXPECT_EQ(t.record->calls, std::vector<std::string>{"Car turns"});
    EXPECT_TRUE(t.log.Contains("no Wheel on Cart/Bare"));
    EXPECT_THROW(t.Find("Cart/Bare").Require<Wheel>(), MissingReference);
}

TEST(RequiredComponent, ARequiredChildIsFoundByPathAndAMissingOneIsNamed) {
    TestWorld t(Register);
    t.Load(R"({"objects": [{"name": "Form", "children": [
        {"name": "rocketnozzle", "active": false, "children": [{"name": "tip"}]}]}]})");
    GameObject& form = t.Find("Form");
    // Compares addresses, so both lookups must give the same object.
    EXPECT_EQ(&form.RequireChild("rocketnozzle"), form.FindChild("rocketnozzle"))
        << "an inactive child is still found";
    EXPECT_EQ(form.RequireChild("rocketnozzle/tip").name(), "tip");
    try {
        form.RequireChild("tip");  // direct children only
        ADD_FAILURE() << "a grandchild was taken for a child";
    } catch (const MissingReference& e) {
        EXPECT_STREQ(e.what(), "no child tip on Form");
    }
}

}  // namespace
