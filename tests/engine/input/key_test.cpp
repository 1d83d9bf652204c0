/*
 * Checks that SDL key codes, the engine's keys and their text names agree in both directions, and
 * that a scene can set a key field by such a name.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/input/Key.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(InputKeys, SdlKeyCodesMapToTheKeyOfTheSameName) {
    // One from each block of the table, and its ends, so that a key out of step with its
    // name shows.
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_a, "a"},
        {SDLK_z, "z"},
        {SDLK_0, "0"},
        {SDLK_9, "9"},
        {SDLK_SPACE, "space"},
        {SDLK_RETURN, "return"},
        {SDLK_PAGEDOWN, "pagedown"},
        {SDLK_LEFT, "left"},
        {SDLK_DOWN, "down"},
        {SDLK_LSHIFT, "lshift"},
        {SDLK_RALT, "ralt"},
        {SDLK_CAPSLOCK, "capslock"},
        {SDLK_MINUS, "minus"},
        {SDLK_SLASH, "slash"},
        {SDLK_F1, "f1"},
        {SDLK_F12, "f12"},
        {SDLK_KP_0, "keypad0"},
        {SDLK_KP_9, "keypad9"},
        {SDLK_KP_ENTER, "keypadenter"},
        {SDLK_KP_PERIOD, "keypadperiod"},
    };
    for (auto [code, name] : cases) {
        std::optional<Key> key = KeyFromSdl(code);
        // Must stop the test when empty, as the next line dereferences the key.
        ASSERT_TRUE(key) << name;
        EXPECT_STREQ(KeyName(*key), name);
        EXPECT_EQ(KeyFromName(name), key);
    }
    // The code just past F12 has no key, and an empty result reports that. Names are
    // case-sensitive, so "Space" is refused where "space" is known.
    EXPECT_FALSE(KeyFromSdl(SDLK_F13));
    EXPECT_FALSE(KeyFromName("Space"));
}

// The default differs from the "f3" loaded below, so a field left untouched would be noticed.
struct Spawn : Component {
    Key spawnKey = Key::Space;
};

TEST(InputKeys, SceneDataNamesAKeyAndAWrongNameIsRefusedWithItsLine) {
    TestWorld t(
        [](ClassRegistry& r) { Class<Spawn>(r, "Spawn").Field("spawnKey", &Spawn::spawnKey); });
    t.Load(
        R"({"objects": [{"name": "S", "components": [{"type": "Spawn", "fields": {"spawnKey": "f3"}}]}]})");
    EXPECT_EQ(t.Find("S").GetComponent<Spawn>()->spawnKey, Key::F3);
    try {
        // The wrong name stands after the line break, hence the ":2: " expected in the message.
        t.Load(R"({"objects": [
  {"name": "S", "components": [{"type": "Spawn", "fields": {"spawnKey": "banana"}}]}]})",
               "bad");
        // FAIL returns from the test and throws nothing by default, so the handler below does not
        // see it.
        FAIL() << "an unknown key was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(":2: "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("unknown value \"banana\""), std::string::npos)
            << e.what();
    }
}

}  // namespace
