// The player's bindings and settings as saved in the store: remapping, conflicts, reset, repair
// of values saved out of range, and what reaches the live input map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/core/DisplaySettings.h"
#include "engine/input/Input.h"
#include "game/frontend/ControlBindings.h"
#include "game/frontend/GameBindings.h"
#include "game/frontend/GameSettings.h"

namespace {

using engine::InputEvent;
using engine::Key;
using engine::LogLevel;
using game::ControlBindings;
using game::GameSettings;
using game_testing::GameWorld;
namespace code = game::bind_code;

// Finds a row by its caption, so the tests do not depend on the order of the rows; the first match
// wins. A caption that is not there fails the test without stopping it and gives -1.
int Row(const ControlBindings& b, const std::string& caption) {
    for (int r = 0; r < static_cast<int>(b.rows().size()); ++r)
        if (b.rows()[static_cast<std::size_t>(r)].caption == caption) return r;
    ADD_FAILURE() << "no row " << caption;
    return -1;
}

TEST(GameBindings, EveryNameTheGameReadsHasItsDefaultsAndEachFormListsItsControls) {
    const engine::InputMap map = game::DefaultBindings();
    for (const game::FormNames& form : game::ControlsByForm())
        for (const std::string& name : form.names)
            EXPECT_FALSE(map.DescribeName(name).empty()) << name << " of " << form.form;
    // The names are padded to 13 columns and the strings below include that padding and the line
    // ends, so a change to the listing's layout has to be made here too.
    const std::string text = game::DescribeControls(map);
    EXPECT_NE(text.find("robot (walking)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Jump         space; pad a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Horizontal   a/d, left/right; pad leftx, dpleft/dpright\n"),
              std::string::npos)
        << text;
}

TEST(GameBindings, ARightButtonDragOnlyTurnsTheCameraAndTheWeaponFiresFromTheMiddleButton) {
    GameWorld w;
    game::InstallSettings(*w.world);
    w.LoadLevel(R"({"objects": []})", "level2");
    auto& input = w.world->Get<engine::Input>();
    // Walks the live map instead of a fixed list, so a binding added later that reacts to the
    // right button shows up as well. GetButtonDown is asked too, for a press in its first frame.
    auto heldButtons = [&] {
        std::vector<std::string> held;
        for (const engine::ButtonBinding& b : input.map().buttons())
            if (input.GetButton(b.name) || input.GetButtonDown(b.name)) held.push_back(b.name);
        return held;
    };
    // Places the pointer before the press, so the drag has a known start: 400 to 490 is 90 pixels,
    // and at 150 pixels to the unit that gives 0.6.
    input.Feed(InputEvent::PointerMove({400, 300}));
    input.Feed(InputEvent::PointerDown(1));
    w.Step();
    EXPECT_EQ(heldButtons(), std::vector<std::string>{}) << "the press alone";
    input.Feed(InputEvent::PointerMove({490, 300}));
    w.Step();
    EXPECT_NEAR(input.GetAxisRaw("Horizontal2"), 0.6f, 1e-4f);
    EXPECT_EQ(heldButtons(), std::vector<std::string>{}) << "while dragging";
    input.Feed(InputEvent::PointerUp(1));
    input.Feed(InputEvent::PointerDown(2));
    w.Step();
    // Compares the whole list, so a second action on the middle button fails too.
    EXPECT_EQ(heldButtons(), std::vector<std::string>{"WeaponFire"});
    EXPECT_NE(game::DescribeControls(input.map()).find("WeaponFire   v; middle mouse button"),
              std::string::npos)
        << game::DescribeControls(input.map());
}

TEST(ControlBindings, AMouseButtonPutOnAnAxisDirectionDrivesItAfterARestart) {
    GameWorld first;
    // Keeps the store's folder when this world goes, for the second one to open; the test deletes
    // it itself at the end.
    first.KeepFolder();
    {
        ControlBindings b(*first.store, first.log);
        // Cell 1 is the second key slot. Cell 0 keeps the default W, which is checked last.
        ASSERT_TRUE(b.Set(Row(b, "Vertical +"), 1, code::Mouse(3)));
        ASSERT_TRUE(b.Set(Row(b, "Vertical -"), 1, code::Mouse(4)));
    }
    const std::filesystem::path folder = first.folder();
    // Closes the first game before the second opens the same folder, so what is read back comes
    // from the saved files.
    first.world.reset();

    GameWorld restarted(folder);
    game::InstallSettings(*restarted.world);
    restarted.LoadLevel(R"({"objects": []})", "level2");
    auto& input = restarted.world->Get<engine::Input>();
    input.Feed(InputEvent::PointerDown(3));
    restarted.Step();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1);
    input.Feed(InputEvent::PointerUp(3));
    // Pressed in the same frame as the other is released; both held would pull the axis opposite
    // ways.
    input.Feed(InputEvent::PointerDown(4));
    restarted.Step();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), -1);
    input.Feed(InputEvent::PointerUp(4));
    input.Feed(InputEvent::KeyDown(Key::W));
    restarted.Step();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1) << "the first cell keeps its key";
    std::filesystem::remove_all(folder);
}

TEST(ControlBindings, ARemapIsSavedAndTheRestartedGameActsOnTheNewKeyOnly) {
    GameWorld first;
    first.KeepFolder();
    {
        ControlBindings b(*first.store, first.log);
        const int jump = Row(b, "Jump");
        EXPECT_EQ(b.Get(jump, 0), code::Key(Key::Space));
        ASSERT_TRUE(b.Set(jump, 0, code::Key(Key::J)));
        // Slot 1 of this direction holds the left arrow by default, so Z takes its place.
        ASSERT_TRUE(b.Set(Row(b, "Horizontal -"), 1, code::Key(Key::Z)));
    }
    const std::filesystem::path folder = first.folder();
    first.world.reset();

    GameWorld restarted(folder);
    game::InstallSettings(*restarted.world);
    restarted.LoadLevel(R"({"objects": []})", "level2");
    auto& input = restarted.world->Get<engine::Input>();
    input.Feed(InputEvent::KeyDown(Key::J));
    input.Feed(InputEvent::KeyDown(Key::Z));
    restarted.Step();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1) << "the second slot replaced 'left'";
    input.Feed(InputEvent::KeyUp(Key::J));
    // The old keys go down while the new ones come up. A leftover binding of space or the left
    // arrow would then be the one thing driving Jump or the axis.
    input.Feed(InputEvent::KeyDown(Key::Space));
    input.Feed(InputEvent::KeyDown(Key::Left));
    input.Feed(InputEvent::KeyUp(Key::Z));
    restarted.Step();
    EXPECT_FALSE(input.GetButton("Jump")) << "space no longer jumps";
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
    EXPECT_EQ(restarted.log.Count(LogLevel::Warning), 0u);
    std::filesystem::remove_all(folder);
}

TEST(ControlBindings, ASlotTakesOnlyTheInputsOfItsKind) {
    GameWorld w;
    ControlBindings b(*w.store, w.log);
    const int jump = Row(b, "Jump");
    const int left = Row(b, "Horizontal -");
    // The cells are 0 and 1 for keys and mouse buttons, 2 for a mouse drag, 3 for the pad and 4
    // for the stick. left + 1 is the other direction of the same axis. The rows work on one object
    // in turn: the second finds the mouse button put there by the first.
    struct Case {
        int row, cell, code;
        bool fits;
    } cases[] = {
        {jump, 0, code::Mouse(2), true},  // a button's key slot takes a mouse button
        {jump, 0, code::PadButton(engine::PadButton::A), false},
        {jump, 3, code::PadAxis(engine::PadAxis::LeftTrigger), true},
        {jump, 3, code::Key(Key::J), false},
        {left, 0, code::Mouse(0), true},  // an axis direction takes a mouse button too
        {left, 1, code::PadButton(engine::PadButton::A), false},
        {left, 2, code::Drag(engine::MouseDrag::Y), true},
        {left, 2, code::Key(Key::J), false},
        {left, 4, code::PadButton(engine::PadButton::A), false},       // the stick slot
        {left + 1, 4, code::PadAxis(engine::PadAxis::RightX), false},  // no such cell
        {jump, 1, 77777, false},
    };
    for (const Case& c : cases) {
        // A refused code must leave the cell as it was, so its content is read before the attempt.
        const int before = b.Get(c.row, c.cell);
        EXPECT_EQ(b.Set(c.row, c.cell, c.code), c.fits) << c.row << "/" << c.cell << " " << c.code;
        EXPECT_EQ(b.Get(c.row, c.cell), c.fits ? c.code : before);
    }
}

TEST(ControlBindings, AnInputOnTwoNamesOfOnePlaceIsAConflictAndResetClearsIt) {
    GameWorld w;
    ControlBindings b(*w.store, w.log);
    EXPECT_FALSE(b.AnyConflict()) << "pad A on Jump and Submit: play and menus do not meet";
    const int jump = Row(b, "Jump");
    const int kick = Row(b, "kick");
    const int up = Row(b, "Vertical +");
    // K is kick's default key, and the conflict is reported from both sides.
    b.Set(jump, 1, code::Key(Key::K));
    EXPECT_EQ(b.ConflictsOf(jump, 1), std::vector<std::string>{"kick"});
    EXPECT_EQ(b.ConflictsOf(kick, 0), std::vector<std::string>{"Jump"});
    EXPECT_TRUE(b.ConflictsOf(jump, 0).empty()) << "space is still Jump's alone";
    b.Set(up, 0, code::Key(Key::K));  // an axis direction too
    // The order of the names counts here: Vertical + comes first although Jump got the key
    // earlier.
    EXPECT_EQ(b.ConflictsOf(kick, 0), (std::vector<std::string>{"Vertical +", "Jump"}));
    // Both are menu names, so unlike pad A on Jump and Submit they do meet.
    b.Set(Row(b, "Cancel"), 1, code::Key(Key::Return));
    EXPECT_EQ(b.ConflictsOf(Row(b, "Submit"), 0), std::vector<std::string>{"Cancel"});

    b.ResetToDefaults();
    EXPECT_FALSE(b.AnyConflict());
    EXPECT_EQ(b.Get(jump, 1), code::kNone);
    EXPECT_EQ(b.Get(up, 0), code::Key(Key::W));
    EXPECT_EQ(b.Map(100, false).Describe(), game::DefaultBindings().Describe());
}

TEST(GameSettings, ValuesSavedOutOfRangeAreRepairedOnceWithOneLogLineEach) {
    GameWorld w;
    w.KeepFolder();
    // Volumes are clamped to 0 to 100 and a low sensitivity is raised to the minimum. A frame cap
    // of 45 goes to the default, not to the nearest choice, and a resolution index past the end
    // goes to the last one. A binding code that is unknown or of the wrong kind returns to that
    // slot's default.
    struct Case {
        const char* key;
        int saved, repaired;
    } cases[] = {
        {GameSettings::kMusicVolume, 250, 100},
        {GameSettings::kEffectsVolume, -4, 0},
        {GameSettings::kMouseSensitivity, 5, GameSettings::kMinSensitivity},
        {GameSettings::kFrameCap, 45, GameSettings::kDefaultFrameCap},
        {GameSettings::kResolution, 9, GameSettings::kResolutionCount - 1},
        {GameSettings::kInvertCamera, 1, 1},  // in range: left alone
        {"Bind.Jump.Key1", 99999, code::Key(Key::Space)},
        {"Bind.Horizontal.Stick", code::Key(Key::J), code::PadAxis(engine::PadAxis::LeftX)},
    };
    for (const Case& c : cases)
        w.store->SetInt(c.key, c.saved);
    // The repair happens in this call, so the bad values have to be in the store before it.
    game::InstallSettings(*w.world);
    for (const Case& c : cases) {
        EXPECT_EQ(w.store->GetInt(c.key), c.repaired) << c.key;
        EXPECT_EQ(w.log.Contains(c.key, LogLevel::Warning), c.saved != c.repaired) << c.key;
    }
    // Eight values less the one in range; a second line for some key would show here.
    EXPECT_EQ(w.log.Count(LogLevel::Warning), 7u);
    const std::filesystem::path folder = w.folder();
    w.world.reset();
    GameWorld restarted(folder);
    game::InstallSettings(*restarted.world);
    EXPECT_EQ(restarted.log.Count(LogLevel::Warning), 0u) << "repaired for good";
    std::filesystem::remove_all(folder);
}

TEST(GameSettings, MouseSensitivityAndCameraInversionReachTheLiveDrag) {
    // 60 pixels at 150 to the unit give 0.4 at sensitivity 100; 200 doubles it, 50 halves it, and
    // inversion turns the sign.
    struct Case {
        int sensitivity;
        bool inverted;
        float vertical2;  // after a right-button drag 60 pixels up
    } cases[] = {{100, false, 0.4f}, {200, false, 0.8f}, {200, true, -0.8f}, {50, true, -0.2f}};
    for (const Case& c : cases) {
        GameWorld w;
        auto& settings = game::InstallSettings(*w.world);
        settings.SetMouseSensitivity(c.sensitivity);
        settings.SetInvertCamera(c.inverted);
        w.LoadLevel(R"({"objects": []})", "level2");
        auto& input = w.world->Get<engine::Input>();
        input.Feed(InputEvent::PointerMove({400, 300}));
        input.Feed(InputEvent::PointerDown(1));
        w.Step();
        input.Feed(InputEvent::PointerMove({400, 360}));
        w.Step();
        EXPECT_NEAR(input.GetAxisRaw("Vertical2"), c.vertical2, 1e-4f)
            << c.sensitivity << (c.inverted ? " inverted" : "");
        // x stays at 400, so the inversion and the scaling must add nothing sideways.
        EXPECT_NEAR(input.GetAxisRaw("Horizontal2"), 0, 1e-4f);
    }
}

}  // namespace

namespace {

TEST(GameSettings, TheWindowSettingsReachTheDisplayAndComeBackAfterARestart) {
    GameWorld first;
    first.KeepFolder();
    {
        auto& settings = game::InstallSettings(*first.world);
        // A reference to the live object, so later changes show in it without a new lookup.
        const auto& display = first.world->Get<engine::DisplaySettings>();
        EXPECT_FALSE(display.fullscreen);
        EXPECT_EQ(display.windowWidth, 1280);
        settings.SetFullscreen(true);
        settings.SetResolution(2);
        settings.SetShowFps(true);
        EXPECT_TRUE(display.fullscreen) << "at once";
        EXPECT_EQ(display.windowWidth, 1920);
        EXPECT_EQ(display.windowHeight, 1080);
        EXPECT_TRUE(display.showFrameTime);
    }
    const std::filesystem::path folder = first.folder();
    first.world.reset();
    GameWorld restarted(folder);
    game::InstallSettings(*restarted.world);
    const auto& display = restarted.world->Get<engine::DisplaySettings>();
    EXPECT_TRUE(display.fullscreen);
    EXPECT_EQ(display.windowHeight, 1080);
    EXPECT_TRUE(display.showFrameTime);
    // Called again just to reach the settings object. display was taken before this call and must
    // still be the live one after it, as the checks below read the reset through it.
    auto& settings = game::InstallSettings(*restarted.world);
    settings.ResetToDefaults();
    EXPECT_FALSE(display.fullscreen);
    EXPECT_EQ(display.windowWidth, 1280);
    EXPECT_FALSE(display.showFrameTime);
    std::filesystem::remove_all(folder);
}

}  // namespace
