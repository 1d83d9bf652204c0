/*
 * Checks which lifecycle hooks run, in what order and in which frame, as objects are loaded,
 * switched, copied and destroyed. Recording components append "<object>.<Hook>" to a call list
 * held by the world, and each test compares that list with the sequence it expects. The list keeps
 * growing until it is cleared, so tests clear it to leave out the calls of loading and earlier
 * frames. Waking and switching show up in the list at once, while Start, Update and the removal of
 * destroyed objects need a Step.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace engine;
using testing_support::CallRecord;
using testing_support::TestWorld;

namespace {

// Records every hook it gets as "<object>.<Hook>".
class Recorder : public Component {
public:
    // Uses the object's name, so a copy, which keeps the name of its original, adds identical
    // entries.
    void Note(const char* hook) { world().Get<CallRecord>().Add(name() + "." + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Only the one-time hooks: never on a per-frame list.
class Quiet : public Component {
public:
    void Awake() override { world().Get<CallRecord>().Add(name() + ".Awake"); }
};

void Register(ClassRegistry& r) {
    Class<Recorder>(r, "Recorder");
    Class<Quiet>(r, "Quiet");
}

// A has a child to show the order within a tree, B starts switched off, and Q has no per-frame
// hook. None of them sets a tag.
const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder"}],
   "children": [{"name": "A1", "components": [{"type": "Recorder"}]}]},
  {"name": "B", "active": false, "components": [{"type": "Recorder"}]},
  {"name": "Q", "components": [{"type": "Quiet"}]}
]})";

using Calls = std::vector<std::string>;

TEST(Lifecycle, SceneLoadWakesActiveObjectsThenStartsBeforeTheFirstUpdate) {
    TestWorld t(Register);
    t.Load(kScene);
    // Each object gets Awake and OnEnable together before its child gets either, and the inactive
    // B gets nothing.
    EXPECT_EQ(t.record->calls,
              (Calls{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "Q.Awake"}));
    t.record->calls.clear();
    t.Step();
    // Each phase runs over all objects before the next begins, so every Start comes before the
    // first Update.
    EXPECT_EQ(t.record->calls, (Calls{"A.Start", "A1.Start", "A.Update", "A1.Update",
                                      "A.LateUpdate", "A1.LateUpdate"}));
    // The Quiet behaviour has no per-frame hook, so only the two recorders are on the list.
    EXPECT_EQ(t.world->updateListSize(), 2u);
}

TEST(Lifecycle, DeactivateAndReactivateRunOnlyTheEnableHooksAgain) {
    TestWorld t(Register);
    t.Load(kScene);
    t.Step();
    t.record->calls.clear();

    GameObject& a = t.Find("A");
    a.SetActive(false);
    EXPECT_EQ(t.record->calls, (Calls{"A.OnDisable", "A1.OnDisable"}));
    // The child is off only through its parent; its own switch stays on, which is why it comes
    // back together with A.
    EXPECT_FALSE(t.Find("A/A1").activeInHierarchy());
    EXPECT_TRUE(t.Find("A/A1").activeSelf());
    a.SetActive(false);  // idempotent
    t.record->calls.clear();
    t.Step();
    EXPECT_TRUE(t.record->calls.empty());

    a.SetActive(true);
    t.Step();
    // No Awake or Start here: both run once in a component's life, however often it is switched.
    EXPECT_EQ(t.record->calls, (Calls{"A.OnEnable", "A1.OnEnable", "A.Update", "A1.Update",
                                      "A.LateUpdate", "A1.LateUpdate"}));
}

TEST(Lifecycle, AnObjectLoadedInactiveWakesWhenFirstSwitchedOn) {
    TestWorld t(Register);
    t.Load(kScene);
    t.Step();
    t.record->calls.clear();
    t.Find("B").SetActive(true);
    EXPECT_EQ(t.record->calls, (Calls{"B.Awake", "B.OnEnable"}));
    t.Step();
    // The list was not cleared after waking, so it holds all of B's hooks; the filter leaves out
    // what A and A1 did in the same frame.
    EXPECT_EQ(t.record->Matching("B."),
              (Calls{"B.Awake", "B.OnEnable", "B.Start", "B.Update", "B.LateUpdate"}));
}

TEST(Lifecycle, DisablingAComponentStopsItsUpdatesButNotItsObjects) {
    TestWorld t(Register);
    t.Load(kScene);
    t.Step();
    auto* rec = t.Find("A").GetComponent<Recorder>();
    t.record->calls.clear();
    rec->SetEnabled(false);
    // The second call changes nothing, so only one OnDisable is recorded.
    rec->SetEnabled(false);
    t.Step();
    // Disabling a component does not reach down the tree as switching off its object does: A1
    // keeps updating.
    EXPECT_EQ(t.record->calls, (Calls{"A.OnDisable", "A1.Update", "A1.LateUpdate"}));
}

TEST(Lifecycle, InstantiateWakesTheCopyAtOnceAndStartsItNextFrame) {
    TestWorld t(Register);
    t.Load(kScene);
    t.Step();
    t.record->calls.clear();
    GameObject& copy = t.world->Instantiate(t.Find("A"), Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    // These entries come from the copy and its child, recorded inside Instantiate before it
    // returned.
    EXPECT_EQ(t.record->calls, (Calls{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable"}));
    EXPECT_EQ(copy.transform().position(), Vec3(5, 0, 0));
    t.record->calls.clear();
    t.Step();
    // The original started in the earlier step, so the one Start belongs to the copy.
    EXPECT_EQ(t.record->Matching("A.Start").size(), 1u);
    EXPECT_EQ(t.record->Matching("A.Update").size(), 2u);  // original and copy
}

TEST(Lifecycle, InstantiatingAnInactiveObjectMakesASleepingCopy) {
    TestWorld t(Register);
    t.Load(kScene);
    t.record->calls.clear();
    GameObject& copy = t.world->Instantiate(t.Find("B"));
    // The copy takes over the object's own switch, so it sleeps until it is switched on and only
    // then gets Awake.
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(t.record->calls.empty());
    copy.SetActive(true);
    EXPECT_EQ(t.record->calls, (Calls{"B.Awake", "B.OnEnable"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameOrAfterItsDelay) {
    TestWorld t(Register);
    t.Load(kScene);
    t.Step();
    // These references outlive the objects and can tell whether they still exist, where a plain
    // pointer would dangle.
    Ref<GameObject> a(&t.Find("A"));
    Ref<GameObject> child(&t.Find("A/A1"));
    t.record->calls.clear();
    t.world->Destroy(*a);
    EXPECT_TRUE(a.alive());  // still there for the rest of the frame
    t.Step();
    EXPECT_FALSE(a.alive());
    EXPECT_FALSE(child.alive());
    // The destroyed tree still gets its whole frame. Then both objects are disabled, parent first,
    // and only after that does either get OnDestroy.
    EXPECT_EQ(t.record->calls,
              (Calls{"A.Update", "A1.Update", "A.LateUpdate", "A1.LateUpdate", "A.OnDisable",
                     "A1.OnDisable", "A.OnDestroy", "A1.OnDestroy"}));
    // A is gone and B, though it comes before Q in the scene, is inactive, so the search passes
    // over it.
    EXPECT_EQ(t.world->FindWithTag("Untagged")->name(), "Q");

    Ref<GameObject> q(&t.Find("Q"));
    t.world->Destroy(*q, 0.1f);
    // Four steps of 0.02 s make 0.08 s, short of the 0.1 s delay; the fifth reaches it.
    t.Step(4, 0.02f);
    EXPECT_TRUE(q.alive());
    t.Step(1, 0.02f);
    EXPECT_FALSE(q.alive());
}

TEST(Lifecycle, SwitchingAParentOnWakesOnlyChildrenThatAreOnThemselves) {
    TestWorld t(Register);
    t.Load(R"({"objects": [{"name": "P", "active": false, "children": [
        {"name": "On", "components": [{"type": "Recorder"}]},
        {"name": "Off", "active": false, "components": [{"type": "Recorder"}]}]}]})");
    // "Off" has its own switch off, so turning on the parent does not wake it.
    t.Find("P").SetActive(true);
    EXPECT_EQ(t.record->calls, (Calls{"On.Awake", "On.OnEnable"}));
}

// Y was never active, so it gets no quit hook, and a second Quit does not call the hook on X
// again.
TEST(Lifecycle, QuitCallsTheQuitHookOnceOnActiveBehaviours) {
    struct Quitter : Component {
        void OnApplicationQuit() override { world().Get<CallRecord>().Add(name() + ".Quit"); }
    };
    TestWorld t([](ClassRegistry& r) { Class<Quitter>(r, "Quitter"); });
    t.Load(R"({"objects": [{"name": "X", "components": [{"type": "Quitter"}]},
                           {"name": "Y", "active": false, "components": [{"type": "Quitter"}]}]})");
    t.world->Quit();
    t.world->Quit();
    EXPECT_EQ(t.record->calls, (Calls{"X.Quit"}));
    EXPECT_TRUE(t.world->quitting());
}

}  // namespace
