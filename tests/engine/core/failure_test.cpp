#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace engine;
using testing_support::CallRecord;
using testing_support::TestWorld;

namespace {

// Uses an unset reference or an index past its list every frame, after noting the frame.
class Faulty : public Component {
public:
    Ref<GameObject> target;
    List<int> values;
    bool useIndex = false;
    void Update() override {
        world().Get<CallRecord>().Add(name() + " before");
        if (useIndex) {
            values[values.size()] = 1;
        } else {
            target->SetActive(false);
        }
        world().Get<CallRecord>().Add(name() + " after");
    }
};

class Healthy : public Component {
public:
    void Update() override { world().Get<CallRecord>().Add("healthy"); }
};

void Register(ClassRegistry& r) {
    Class<Faulty>(r, "Faulty")
        .Field("target", &Faulty::target)
        .Field("values", &Faulty::values)
        .Field("useIndex", &Faulty::useIndex);
    Class<Healthy>(r, "Healthy");
}

TEST(CatchPoint, AFaultStopsOnlyItsOwnHandlerAndTheNextFrameRunsNormally) {
    TestWorld t(Register);
    t.Load(R"({"objects": [
        {"name": "Ref", "components": [{"type": "Faulty"}]},
        {"name": "Index", "components": [{"type": "Faulty", "fields": {"useIndex": true, "values": [1, 2]}}]},
        {"name": "Fine", "components": [{"type": "Healthy"}]}]})");
    t.Step(2);
    EXPECT_EQ(t.record->calls, (std::vector<std::string>{"Ref before", "Index before", "healthy",
                                                         "Ref before", "Index before", "healthy"}));
    EXPECT_EQ(t.log.Find("Ref/Faulty.Update: missing reference to a GameObject").size(), 2u);
    EXPECT_EQ(t.log.Find("Index/Faulty.Update: index 2 outside a list of 2").size(), 2u);
}

TEST(CatchPoint, ADestroyedTargetReadsAsMissing) {
    TestWorld t(Register);
    t.Load(R"({"objects": [{"name": "Victim"},
        {"name": "User", "components": [{"type": "Faulty", "fields": {"target": "Victim"}}]}]})");
    auto* user = t.Find("User").GetComponent<Faulty>();
    ASSERT_TRUE(user->target);
    t.world->Destroy(t.Find("Victim"));
    t.Step();  // uses the target (switches it off), then it is destroyed at the end of the frame
    EXPECT_FALSE(user->target);
    EXPECT_TRUE(user->target == nullptr);
    t.Step();
    EXPECT_TRUE(t.log.Contains("User/Faulty.Update: missing reference"));
}

TEST(CatchPoint, ProgrammingErrorsAreNotSwallowed) {
    struct Throws : Component {
        void Update() override { throw std::logic_error("engine bug"); }
    };
    TestWorld t([](ClassRegistry& r) { Class<Throws>(r, "Throws"); });
    t.Load(R"({"objects": [{"name": "X", "components": [{"type": "Throws"}]}]})");
    EXPECT_THROW(t.Step(), std::logic_error);
}

// A fault of every frame is written in full once per handler and object, then counted on a line
// at each doubling, so the log stays readable.
TEST(CatchPoint, ARepeatingFaultIsLoggedOnceThenCounted) {
    TestWorld t(Register);
    t.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Faulty"}]},
        {"name": "B", "components": [{"type": "Faulty"}]}]})");
    t.Step(64);
    const std::vector<std::string> a = t.log.Find("A/Faulty.Update: missing reference");
    ASSERT_EQ(a.size(), 7u);  // 1, 2, 4, 8, 16, 32, 64
    EXPECT_EQ(a.front(), "A/Faulty.Update: missing reference to a GameObject (handler stopped)");
    EXPECT_NE(a[1].find("(handler stopped; 2 times so far)"), std::string::npos) << a[1];
    EXPECT_NE(a.back().find("(handler stopped; 64 times so far)"), std::string::npos) << a.back();
    EXPECT_EQ(t.log.Find("B/Faulty.Update: missing reference").size(), 7u);

    // Another message from the same handler is news, so it is written in full.
    t.Find("A").GetComponent<Faulty>()->useIndex = true;
    t.Step(1);
    EXPECT_EQ(t.log.Find("A/Faulty.Update: index 0 outside a list of 0 (handler stopped)").size(),
              1u);
}

}  // namespace
