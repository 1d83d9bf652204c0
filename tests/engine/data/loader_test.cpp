/*
 * Loads scenes and templates written as JSON text and checks the objects they build, the errors
 * they raise, the size limits and the switch between scenes. Register tells each TestWorld which
 * component types, fields and methods the text may name. Sources are first added under a name,
 * then loaded at once with LoadNow or over later frames through Step. Handlers on the test
 * component write to the world's CallRecord, which shows the calls a scene wired up. Worlds are
 * local to a test or case, but Progress::scenesSeen is static and outlives them.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace engine;
using testing_support::CallRecord;
using testing_support::TestWorld;

namespace {

// The enumerators and the names array in EnumNames<Mode> below must stay in the same order, as
// "Armed" has to load as Mode::Armed.
enum class Mode { Free, Armed };

// Holds one field for each kind of value the loader can fill. The plain fields start at values
// other than those the first test loads, so a field the loader skipped shows up as a failed check.
class Everything : public Component {
public:
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{0, 0, 0};
    Color tint;
    Mode mode = Mode::Free;
    Ref<GameObject> target;
    // Scene text names an object here, and the reference ends up on that object's transform.
    Ref<Transform> point;
    // Also written as an object path; loading fails if the object found there has no Everything
    // component.
    Ref<Everything> other;
    Ref<GameObject> prefab;
    List<int> levels;
    List<Ref<GameObject>> markers;
    // Each entry names a target object, a component type, a method and perhaps an argument; Invoke
    // runs the entries in list order.
    CallList onClick;

    // The handlers start their line with the name of the object they ran on, so the record proves
    // which object received the call as well as the argument and the order.
    void Say(std::string text) { world().Get<CallRecord>().Add(name() + " says " + text); }
    void Count(int n) { world().Get<CallRecord>().Add(name() + " counts " + std::to_string(n)); }
    void Fly(bool on) { world().Get<CallRecord>().Add(name() + (on ? " flies" : " lands")); }
    // std::to_string prints a float with six decimals, so 0.5 is recorded as "0.500000".
    void Slide(float v) { world().Get<CallRecord>().Add(name() + " slides " + std::to_string(v)); }
    void Tap() { world().Get<CallRecord>().Add(name() + " tapped"); }
};

// Class-wide state, as the game keeps its progress between scenes.
struct Progress : Component {
    static int scenesSeen;
    // Runs once per Progress component that wakes. With one such component in a scene, the counter
    // equals the number of scenes loaded since it was last reset.
    void Awake() override { ++scenesSeen; }
};
int Progress::scenesSeen = 0;

}  // namespace

// The unnamed namespace is closed around this because a specialization of an engine template must
// stand in a namespace that encloses engine. It also has to come before Register, whose code for
// the mode field is the first to need it.
template <>
struct engine::EnumNames<Mode> {
    static constexpr const char* names[] = {"Free", "Armed"};
};

namespace {

// The strings are the names scene text must use, letter for letter: "sped" or the method "Jump" is
// refused because it has no entry here. Methods need an entry to be callable from a CallList. A
// new field of Everything can't be set from a scene until it is added to this chain.
void Register(ClassRegistry& r) {
    Class<Everything>(r, "Everything")
        .Field("speed", &Everything::speed)
        .Field("count", &Everything::count)
        .Field("flag", &Everything::flag)
        .Field("label", &Everything::label)
        .Field("offset", &Everything::offset)
        .Field("tint", &Everything::tint)
        .Field("mode", &Everything::mode)
        .Field("target", &Everything::target)
        .Field("point", &Everything::point)
        .Field("other", &Everything::other)
        .Field("prefab", &Everything::prefab)
        .Field("levels", &Everything::levels)
        .Field("markers", &Everything::markers)
        .Field("onClick", &Everything::onClick)
        .Method("Say", &Everything::Say)
        .Method("Count", &Everything::Count)
        .Method("Fly", &Everything::Fly)
        .Method("Slide", &Everything::Slide)
        .Method("Tap", &Everything::Tap);
    // No fields are listed, since scenesSeen belongs to the class and not to a component that a
    // scene could fill.
    Class<Progress>(r, "Progress");
}

TEST(SceneData, SetsEveryKindOfField) {
    TestWorld t(Register);
    // Added before the scene is loaded, because a "prefab" that names an unknown template makes
    // the load fail.
    t.templates().AddSource("Rocket", R"({"name": "Rocket", "tag": "Projectile"})");
    // References are written in three ways: "#m1" finds an object by its id, "Marker" by its name
    // at the root, and "Ui/Button" by its path through the children. Slide and Tap carry no
    // argument on purpose: Slide has to take its value from Invoke, and Tap takes none.
    t.Load(R"({"objects": [
      {"name": "Marker", "id": "m1", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "tag": "Respawn", "layer": 8},
      {"name": "Ui", "children": [{"name": "Button", "components": [{"type": "Everything"}]}]},
      {"name": "All", "components": [{"type": "Everything", "fields": {
          "speed": 2.5, "count": -3, "flag": true, "label": "Get started!", "offset": [0, 24, 0],
          "tint": [1, 0, 0], "mode": "Armed", "target": "#m1", "point": "Marker", "other": "Ui/Button",
          "prefab": {"template": "Rocket"}, "levels": [150, 300], "markers": ["Marker", null],
          "onClick": [{"target": "Ui/Button", "component": "Everything", "method": "Say", "argument": "hi"},
                      {"target": "Ui/Button", "component": "Everything", "method": "Count", "argument": 3},
                      {"target": "Ui/Button", "component": "Everything", "method": "Fly", "argument": false},
                      {"target": "Ui/Button", "component": "Everything", "method": "Slide"},
                      {"target": "Ui/Button", "component": "Everything", "method": "Tap"}]}}]}]})");
    auto& e = *t.Find("All").GetComponent<Everything>();
    GameObject& marker = t.Find("Marker");
    EXPECT_EQ(e.speed, 2.5f);
    EXPECT_EQ(e.count, -3);
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.label, "Get started!");
    EXPECT_EQ(e.offset, Vec3(0, 24, 0));
    // Three numbers are enough for a colour; the alpha left out becomes 1.
    EXPECT_EQ(e.tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(e.mode, Mode::Armed);
    // Addresses are compared, so an equal copy of the marker would not pass.
    EXPECT_EQ(e.target.get(), &marker);
    EXPECT_EQ(e.point.get(), &marker.transform());
    EXPECT_EQ(e.other.get(), t.Find("Ui/Button").GetComponent<Everything>());
    // No scene object is named Rocket, so this tag can only come from the template's own content.
    EXPECT_EQ(e.prefab->tag(), "Projectile");
    EXPECT_EQ(e.levels.items(), (std::vector<int>{150, 300}));
    EXPECT_EQ(e.markers[0].get(), &marker);
    // A null in a list keeps its place as an empty reference instead of being dropped, so later
    // entries would keep their index.
    EXPECT_FALSE(e.markers[1]);
    EXPECT_EQ(marker.tag(), "Respawn");
    EXPECT_EQ(marker.layer(), 8);
    EXPECT_EQ(marker.transform().position(), Vec3(1, 2, 3));
    EXPECT_NEAR(marker.transform().eulerAngles().y, 90, 1e-3);

    // A slider passes its value to calls that give no argument.
    e.onClick.Invoke(*t.world, Arg{0.5f});
    // Arguments written in the scene win over the one passed to Invoke: Say keeps "hi" and Count
    // keeps 3, while Slide receives 0.5.
    EXPECT_EQ(t.record->calls, (std::vector<std::string>{"Button says hi", "Button counts 3", "Button lands",
                                                         "Button slides 0.500000", "Button tapped"}));
}

TEST(SceneData, BadFilesNameFileLineAndObjectPath) {
    struct Case {
        const char* what;
        const char* scene;
        const char* message;
    };
    // The parse error is checked only up to its line number, leaving the parser's wording free.
    // The last two cases check the path and the reason without the line.
    const Case cases[] = {
        {"does not parse", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "scene bad:2:"},
        {"unknown component", "{\"objects\": [{\"name\": \"A\", \"children\": [\n{\"name\": \"B\", \"components\": [{\"type\": \"Nope\"}]}]}]}",
         "scene bad:2: A/B: unknown component \"Nope\""},
        {"unknown field", "{\"objects\": [{\"name\": \"A\",\n \"components\": [{\"type\": \"Everything\", \"fields\": {\n\"sped\": 1}}]}]}",
         "scene bad:3: A: Everything has no field \"sped\""},
        {"wrong type", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Everything\", \"fields\": {\n\n\"count\": \"many\"}}]}]}",
         "scene bad:3: A: expected an integer, found string"},
        {"fraction for an integer", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Everything\", \"fields\": {\"count\": 1.5}}]}]}",
         "scene bad:1: A: expected an integer, found 1.5"},
        {"missing object", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Everything\", \"fields\": {\n\"target\": \"Nowhere/X\"}}]}]}",
         "scene bad:2: A: no object at path \"Nowhere/X\""},
        {"component missing on target", "{\"objects\": [{\"name\": \"B\"}, {\"name\": \"A\", \"components\": [{\"type\": \"Everything\", \"fields\": {\n\"other\": \"B\"}}]}]}",
         "scene bad:2: A: object \"B\" has no Everything"},
        {"unknown operation", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Everything\", \"fields\": {\"onClick\": [\n{\"target\": \"A\", \"component\": \"Everything\", \"method\": \"Jump\"}]}}]}]}",
         "scene bad:2: A: Everything has no operation \"Jump\""},
        {"argument of the wrong type", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Everything\", \"fields\": {\"onClick\": [\n{\"target\": \"A\", \"component\": \"Everything\", \"method\": \"Count\", \"argument\": true}]}}]}]}",
         "scene bad:2: A: Everything.Count takes integer, found bool"},
        {"unknown template", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Everything\", \"fields\": {\n\"prefab\": {\"template\": \"Ghost\"}}}]}]}",
         "scene bad:2: A: unknown template \"Ghost\""},
        {"unknown enum value", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Everything\", \"fields\": {\"mode\": \"Flying\"}}]}]}",
         "A: unknown value \"Flying\" (one of: Free, Armed)"},
        {"unknown object key", "{\"objects\": [{\"name\": \"A\", \"postion\": [0, 0, 0]}]}", "A: unknown key \"postion\" on an object"},
    };
    for (const Case& c : cases) {
        // A new world per case keeps a half-finished load from affecting the next one.
        TestWorld t(Register);
        t.scenes().AddSource("bad", c.scene);
        try {
            t.scenes().LoadNow("bad");
            // ADD_FAILURE records the failure and lets the loop go on, whereas FAIL would leave
            // the test and hide the remaining cases.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

// An instance starts from its template and then applies its own entries. Oak keeps the tag "Prop",
// takes its own name and position, and changes speed from 1 to 3. The path "Top" is looked up
// below Oak, not at the scene's root, where no such object exists.
TEST(SceneData, TemplateInstancesAdjustTheirTemplateAndResolvePathsFromTheirRoot) {
    TestWorld t(Register);
    t.templates().AddSource("Tree", R"({"name": "Tree", "tag": "Prop", "children": [{"name": "Top"}],
        "components": [{"type": "Everything", "fields": {"speed": 1, "target": "Top"}}]})");
    // Adding a template that contains itself raises nothing; the error comes when a scene uses it.
    t.templates().AddSource("Loop", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    t.Load(R"({"objects": [{"template": "Tree", "name": "Oak", "position": [5, 0, 0],
        "components": [{"type": "Everything", "fields": {"speed": 3}}]}]})");
    GameObject& oak = t.Find("Oak");
    auto* e = oak.GetComponent<Everything>();
    EXPECT_EQ(oak.tag(), "Prop");
    EXPECT_EQ(e->speed, 3);
    EXPECT_EQ(e->target.get(), oak.FindChild("Top"));
    // A component entry of a type the template already has changes that component and does not add
    // a second one.
    EXPECT_EQ(oak.GetComponents<Everything>().size(), 1u);

    t.scenes().AddSource("loop", R"({"objects": [{"template": "Loop"}]})");
    // EXPECT_THROW checks the type of the exception but gives no access to it, so the inner catch
    // tests the message and throws it on.
    EXPECT_THROW(
        {
            try {
                t.scenes().LoadNow("loop");
            } catch (const LoadError& e) {
                EXPECT_NE(std::string(e.what()).find("template \"Loop\" contains itself"), std::string::npos);
                throw;
            }
        },
        LoadError);
}

// The message of the LoadError that loading `scene` (with `templates`) throws; "" if it loads.
std::string LoadFailure(const std::string& scene,
                        const std::vector<std::pair<std::string, std::string>>& templates = {}) {
    // Built anew on each call, so the names "bad", "T0" or "U0" never meet a source left by an
    // earlier call.
    TestWorld t(Register);
    for (const auto& [name, text] : templates)
        t.templates().AddSource(name, text);
    t.scenes().AddSource("bad", scene);
    try {
        t.scenes().LoadNow("bad");
    } catch (const LoadError& error) {
        // The return value copies the text, as what() is not valid once the exception is gone.
        // Exceptions of other types pass through and fail the calling test.
        return error.what();
    }
    return "";
}

// Pairs refused values with accepted ones near or at the limit. A position of 10000 loads and
// 10000.5 does not; negative and zero scales are allowed. 1e39 and 4e38 exceed the largest float,
// about 3.4e38, and 2147483648 is one more than a 32-bit int can hold.
TEST(SceneData, NumbersOutsideTheWorldsBoundsAreRefusedWithFileLineAndPath) {
    struct Case {
        const char* what;
        const char* object;
        const char* message;  // "" for a value that must load
    };
    const Case cases[] = {
        {"far position", R"("position": [0,
            10000.5, 0])", "scene bad:3: A/B: position [0,10000.5,0] is outside the world's bounds"},
        {"edge position", R"("position": [-10000, 10000, 0])", ""},
        {"huge scale", R"("scale": [1, 1,
            12345.5])", "scene bad:3: A/B: scale [1,1,12345.5] is outside the world's bounds"},
        {"mirrored scale", R"("scale": [-1, 0, 358])", ""},
        {"wound-up rotation", R"("rotation": [0, 3601, 0])", "A/B: rotation [0,3601,0] is outside"},
        {"beyond a float", R"("position": [1e39, 0, 0])",
         "A/B: number 1e+39 is too large for a 32-bit floating-point field"},
        {"float field beyond a float",
         R"("components": [{"type": "Everything", "fields": {"speed": -1e300}}])",
         "A/B: number -1e+300 is too large for a 32-bit floating-point field"},
        {"vector field beyond a float",
         R"("components": [{"type": "Everything", "fields": {"offset": [0, 4e38, 0]}}])",
         "A/B: number 4e+38 is too large"},
        {"integer at 2^31", R"("components": [{"type": "Everything", "fields": {"count": 2147483648}}])",
         "A/B: expected an integer, found 2147483648"},
    };
    for (const Case& c : cases) {
        const std::string scene =
            std::string(R"({"objects": [{"name": "A", "children": [{"name": "B",
            )") + c.object + "}]}]}";
        const std::string failure = LoadFailure(scene);
        // An empty message needs its own branch, because find("") succeeds in any text and would
        // accept a failed load.
        if (std::string(c.message).empty()) {
            EXPECT_EQ(failure, "") << c.what;
        } else {
            EXPECT_NE(failure.find(c.message), std::string::npos) << c.what << ": " << failure;
        }
    }
}

TEST(SceneData, ExpansionPastTheObjectCountOrNestingDepthIsRefusedWithTheCount) {
    // Six small templates, each holding ten of the next: 111,111 objects in all.
    std::vector<std::pair<std::string, std::string>> fanOut;
    // Builds T0 to T5. T5 gets an empty child list, which ends the expansion.
    for (int level = 0; level < 6; ++level) {
        std::string children;
        for (int i = 0; i < 10 && level < 5; ++i)
            children += std::string(i ? ", " : "") + R"({"template": "T)" + std::to_string(level + 1) + "\"}";
        fanOut.emplace_back("T" + std::to_string(level),
                            R"({"name": "N", "children": [)" + children + "]}");
    }
    // Six levels stay well below both nesting limits, so the object count is the one limit this
    // scene can break.
    EXPECT_NE(LoadFailure(R"({"objects": [{"template": "T0"}]})", fanOut)
                  .find("makes more than 50000 objects, its templates' contents included"),
              std::string::npos);
    // Five of them (11,111 objects) load.
    EXPECT_EQ(LoadFailure(R"({"objects": [{"template": "T1"}]})", fanOut), "");

    // Wraps a leaf in depth - 1 parents, so the leaf counts too: chain(64) has 63 parents and is
    // the deepest that loads.
    auto chain = [](int depth) {
        std::string text = R"({"name": "Leaf"})";
        for (int i = 0; i < depth - 1; ++i)
            text = R"({"name": "N", "children": [)" + text + "]}";
        return R"({"objects": [)" + text + "]}";
    };
    EXPECT_EQ(LoadFailure(chain(64)), "");
    EXPECT_NE(LoadFailure(chain(65)).find("objects nest more than 64 deep"), std::string::npos);

    std::vector<std::pair<std::string, std::string>> nested;
    // U16 is the last and holds no template. Starting at U1 therefore nests 16 templates, which is
    // allowed, and starting at U0 nests 17. The object depth is also 17 at most, far from the
    // limit of 64.
    for (int i = 0; i < 17; ++i) {
        nested.emplace_back("U" + std::to_string(i),
                            i == 16 ? R"({"name": "Last"})"
                                    : R"({"name": "U", "children": [{"template": "U)" + std::to_string(i + 1) + "\"}]}");
    }
    EXPECT_EQ(LoadFailure(R"({"objects": [{"template": "U1"}]})", nested), "");
    EXPECT_NE(LoadFailure(R"({"objects": [{"template": "U0"}]})", nested)
                  .find("templates nest more than 16 deep"),
              std::string::npos);
}

TEST(Scenes, LoadByIndexAndNameAtTheEndOfTheFrameKeepingClassWideFields) {
    TestWorld t(Register);
    t.scenes().AddSource("menu", R"({"objects": [{"name": "Menu", "components": [{"type": "Progress"}]}]})");
    t.scenes().AddSource("level", R"({"objects": [{"name": "Level", "components": [{"type": "Progress"}]}]})");
    // The counter is static, so it may hold counts from worlds that lived earlier in the same run.
    Progress::scenesSeen = 0;
    t.scenes().LoadNow("menu");
    // The reference notices when its object is destroyed, which makes it a witness for the moment
    // the old scene goes away.
    Ref<GameObject> menu(&t.Find("Menu"));
    t.scenes().LoadScene("level");
    EXPECT_TRUE(menu.alive());  // the switch waits for the end of the frame
    t.Step();
    EXPECT_FALSE(menu.alive());
    EXPECT_EQ(t.world->scene().name(), "level");
    // One from Menu and one from Level; destroying Menu's component did not reset the class's
    // counter.
    EXPECT_EQ(Progress::scenesSeen, 2);

    // Unlike LoadNow, LoadScene does not throw for an unknown name or index: the error goes to the
    // log and the current scene stays.
    t.scenes().LoadScene("nowhere");
    t.scenes().LoadScene(7);
    t.Step();
    EXPECT_EQ(t.world->scene().name(), "level");
    EXPECT_TRUE(t.log.Contains("unknown scene \"nowhere\"", LogLevel::Error));
    EXPECT_TRUE(t.log.Contains("no scene at build index 7", LogLevel::Error));
    EXPECT_THROW(t.scenes().LoadNow("nowhere"), std::runtime_error);
}

TEST(Scenes, BackgroundLoadReportsProgressAndWaitsForTheSwitchOver) {
    TestWorld t(Register);
    std::string big = R"({"objects": [)";
    for (int i = 0; i < 200; ++i) big += std::string(i ? "," : "") + R"({"name": "Prop)" + std::to_string(i) + "\"}";
    big += "]}";
    t.scenes().AddSource("city", big);
    // At 50 roots a frame the 200 objects need several frames, 200 / 50 = 4, which fits in the ten
    // steps below.
    t.scenes().rootsPerFrame = 50;
    std::shared_ptr<AsyncLoad> load = t.scenes().LoadSceneAsync("city");
    // Set before the first step, so that the load can't switch scenes as soon as it has finished
    // building.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 10; ++i) {
        t.Step();
        progress.push_back(load->progress);
    }
    // Equal neighbours count as sorted, so progress may stand still at 0.9 but must never go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 0.9f);
    // 0.9 means the content is ready and waits for permission; the rest is reached with the switch
    // itself.
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(t.world->scene().name(), "untitled");
    load->allowSceneActivation = true;
    // One step after permission is enough to switch, since the building was finished before.
    t.Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(t.world->scene().objectCount(), 200u);
}

}  // namespace
