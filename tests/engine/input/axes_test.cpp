/*
 * Checks how keys, mouse buttons, pad sticks and on-screen controls become one value for each
 * named axis. Events are fed or scripted first, a Step then takes them in, and the queries after
 * it read the result. GetAxisRaw shows the value at once, while GetAxis shows keys easing towards
 * it. The later tests swap the whole map and let several on-screen sources share a name.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"

using namespace engine;
using input_testing::InputWorld;

namespace {

struct KeyCase {
    const char* name;
    std::vector<Key> held;
    float horizontal;
    float vertical;
};

TEST(InputAxes, KeysGiveMinusOneZeroOrOneOnTheirAxis) {
    const KeyCase cases[] = {
        {"d", {Key::D}, 1, 0},
        {"left arrow", {Key::Left}, -1, 0},
        {"w and right arrow", {Key::W, Key::Right}, 1, 1},
        {"s", {Key::S}, 0, -1},
        {"a and d cancel out", {Key::A, Key::D}, 0, 0},
        {"a key of no axis", {Key::Space}, 0, 0},
    };
    for (const KeyCase& c : cases) {
        // Each case builds a fresh world, so no held key or half-eased value carries over from the
        // case before.
        SCOPED_TRACE(c.name);
        InputWorld w;
        for (Key k : c.held)
            w.input.Feed(InputEvent::KeyDown(k));
        w.Step();
        EXPECT_EQ(w.input.GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(w.input.GetAxisRaw("Vertical"), c.vertical);
    }
}

TEST(InputAxes, MouseButtonsPushTheirAxisLikeKeysUnlessTheInterfaceTookThePress) {
    struct Case {
        const char* name;
        std::vector<int> held;
        bool claimed;
        float horizontal;
    };
    const Case cases[] = {
        {"mouse 4 on the + side", {3}, false, 1},
        {"left on the - side", {0}, false, -1},
        {"both cancel out", {0, 3}, false, 0},
        {"left taken by a widget", {0}, true, 0},
        {"the right button is on neither side", {1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w;
        InputMap map = testing_support::TestBindings();
        // The binding is copied, changed and added back under its own name. The map has to end up
        // using the changed entry, both for the axis value and for the help text checked below.
        AxisBinding horizontal = *map.FindAxis("Horizontal");
        horizontal.negativeMouse = {0};
        horizontal.positiveMouse = {3};
        map.Add(horizontal);
        w.input.SetMap(map);
        for (int m : c.held)
            w.input.Feed(InputEvent::PointerDown(m));
        w.Step();
        // The claim comes after the step that delivered the press and before the read, so the axis
        // must drop the button at once, without waiting for another frame.
        if (c.claimed) w.input.ClaimMouseButton(0);
        EXPECT_EQ(w.input.GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_NE(map.DescribeName("Horizontal").find("left mouse/side mouse"), std::string::npos)
            << map.DescribeName("Horizontal");
    }
}

TEST(InputAxes, GetAxisEasesKeysInAndOutAndSnapsWhenReversed) {
    // Sensitivity and gravity 3 per second at 0.02 s a frame: 0.06 a frame.
    InputWorld w([](Input& in) { return std::to_string(in.GetAxis("Horizontal")); });
    InputScript script;
    script.At(1, InputEvent::KeyDown(Key::D))
        .At(4, InputEvent::KeyUp(Key::D))
        .At(6, InputEvent::KeyDown(Key::D))
        .At(7, InputEvent::KeyUp(Key::D))
        .At(7, InputEvent::KeyDown(Key::A));
    w.input.Play(script);
    w.Step(8);
    std::vector<float> seen;
    for (const std::string& s : w.probe.update)
        seen.push_back(std::stof(s));
    // D climbs to 0.18 over frames 1 to 3, falls to 0.06 by frame 5 and is back at 0.12 in frame
    // 6. In frame 7 D gives way to A: the value drops to 0 before easing, giving -0.06 and not
    // 0.12 - 0.06 = 0.06.
    const std::vector<float> expected = {0.06f, 0.12f, 0.18f, 0.12f, 0.06f, 0.12f, -0.06f, -0.12f};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i + 1;
    // The value holds between frames, and every query of a frame agrees.
    EXPECT_NEAR(w.input.GetAxis("Horizontal"), -0.12f, 1e-5f);
    // The fixed step and the update of a frame must read the same text, so the easing may advance
    // once per frame and not once per query or per callback.
    EXPECT_EQ(w.probe.fixed, w.probe.update);
}

TEST(InputAxes, TheSourceOfLargestMagnitudeWins) {
    InputWorld w;
    w.input.SetVirtualAxis("Horizontal", 0.5f);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0.5f);

    w.input.Feed(InputEvent::KeyDown(Key::A));
    w.Step();
    EXPECT_EQ(w.input.GetAxisRaw("Horizontal"), -1);
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0.5f);  // the keys have eased to -0.06 only

    w.input.Feed(InputEvent::KeyUp(Key::A));
    w.input.Feed(InputEvent::PadAxis(0, PadAxis::LeftX, 0.7f));
    // Clamped to 1, this beats the stick, whose 0.7 counts for about 0.63 once the dead zone is
    // taken off. Unclamped, the 3 would win and be returned as it is.
    w.input.SetVirtualAxis("Horizontal", 3);  // clamped
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 1);
    EXPECT_EQ(w.input.GetAxisRaw("Horizontal"), 1);

    // An on-screen stick needs no entry in the map.
    w.input.SetVirtualAxis("Steer", -0.25f);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Steer"), -0.25f);
    EXPECT_EQ(w.t.log.Count(LogLevel::Warning), 0u);
}

TEST(InputAxes, PadSticksHaveADeadZoneAndVerticalReadsUpAsPositive) {
    struct StickCase {
        PadAxis axis;
        float value;
        const char* name;
        float expected;
    };
    // The part past the dead zone is stretched back to the full range: (0.595 - 0.19) / (1 - 0.19)
    // = 0.5. A value of 0.1 lies inside the zone and gives exactly 0, and a full push still gives
    // 1.
    const StickCase cases[] = {
        {PadAxis::LeftX, 0.1f, "Horizontal", 0},      {PadAxis::LeftX, -1, "Horizontal", -1},
        {PadAxis::LeftX, 0.595f, "Horizontal", 0.5f},  // rescaled past the 0.19 zone
        {PadAxis::LeftY, -1, "Vertical", 1},           // stick pushed up
        {PadAxis::RightX, 1, "Horizontal", 0},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        InputWorld w;
        w.input.Feed(InputEvent::PadAxis(2, c.axis, c.value));
        w.Step();
        EXPECT_NEAR(w.input.GetAxis(c.name), c.expected, 1e-5f);
    }
}

TEST(InputAxes, AReplacedMapTakesEffect) {
    InputWorld w;
    InputMap map;
    AxisBinding throttle;
    throttle.name = "Throttle";
    throttle.positiveKeys = {Key::Up};
    throttle.sensitivity = 0;  // at once
    map.Add(throttle);
    // The 2 is a mouse button, matched by the PointerDown(2) below.
    map.Add(ButtonBinding{"Horn", {}, {2}, {}, {}});
    w.input.SetMap(map);
    w.input.Feed(InputEvent::KeyDown(Key::Up));
    w.input.Feed(InputEvent::PointerDown(2));
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Throttle"), 1);
    EXPECT_TRUE(w.input.GetButtonDown("Horn"));
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0);  // gone with the old map
    // A name the map does not know reads as 0 and is named in a warning, rather than throwing.
    EXPECT_TRUE(w.t.log.Contains("\"Horizontal\"", LogLevel::Warning));
}

TEST(InputAxes, OnScreenSourcesOfOneNameCombine) {
    InputWorld w;
    const int left = w.input.NewControlSource();
    const int right = w.input.NewControlSource();
    ASSERT_NE(left, right);
    w.input.SetVirtualAxis("Horizontal", 0.3f, left);
    w.input.SetVirtualAxis("Horizontal", -0.6f, right);
    w.Step();
    // The larger magnitude wins and keeps its sign. The sources are not added, which would give
    // -0.3.
    EXPECT_EQ(w.input.GetAxisRaw("Horizontal"), -0.6f);
    // One source going back to rest leaves the other's value, not 0.
    w.input.SetVirtualAxis("Horizontal", 0, right);
    w.Step();
    EXPECT_EQ(w.input.GetAxisRaw("Horizontal"), 0.3f);

    w.input.SetVirtualButton("Jump", true, left);
    w.Step();
    // The right source presses before the left one lets go, in the same frame. The button stays
    // held throughout, so neither an up nor a down is reported.
    w.input.SetVirtualButton("Jump", true, right);
    w.input.SetVirtualButton("Jump", false, left);
    w.Step();
    EXPECT_TRUE(w.input.GetButton("Jump"));
    EXPECT_FALSE(w.input.GetButtonUp("Jump"));
    EXPECT_FALSE(w.input.GetButtonDown("Jump"));
    // The last source holding the button lets go, and this is what counts as the release.
    w.input.SetVirtualButton("Jump", false, right);
    w.Step();
    EXPECT_FALSE(w.input.GetButton("Jump"));
    EXPECT_TRUE(w.input.GetButtonUp("Jump"));
}

}  // namespace
