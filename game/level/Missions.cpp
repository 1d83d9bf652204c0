/*
 * Shows the mission statement at level start and types it out one character at a time. Awake opens
 * the panel and hides the controls, Start picks the text by game mode and level, and startMission
 * closes the panel and gives the controls back. Typing is a chain of short sequences: each waits,
 * adds one character and starts its successor. The chain shares the character position and the
 * isMissionTyping flag, which ends it.
 */
#include "game/level/Missions.h"

#include "engine/core/Errors.h"
#include "engine/data/Reflect.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"

namespace game {

engine::Ref<Missions> Missions::inst;

namespace {

// As the game's writers left them: the missing blanks, the double blanks and "6 tree" included.
constexpr const char* kMode1[] = {
    "Get started! Destroy buildings and get 150 points to clear the level",
    "Get started!Destroy buildings and get 300 points to clear the level",
    "Get started! Destroy buildings and get 450 points to clear the level",
    "Get started! Destroy buildings and get 700 points to clear the level",
    "Get started! Destroy buildings and get 1000 points to clear the level",
    "Get started! Destroy buildings and get 1300 points to clear the level",
    "Get started! Destroy buildings and get 1700 points to clear the level",
    "Get started! Destroy buildings and get 1900 points to clear the level",
    "Get started! Destroy buildings and get 2100 points to clear the level",
    "Get started! Destroy buildings and get 2500 points to clear the level",
};
// Each text names one robot more than its level number, matching the `level + 1` test in
// Manager::ScoreChecker.
constexpr const char* kMode2[] = {
    "Get started! Destroy two robots and get  points to clear the level",
    "Get started! Destroy three robots and get  points to clear the level",
    "Get started! Destroy four robots and get  points to clear the level",
    "Get started! Destroy five robots and get  points to clear the level",
    "Get started! Destroy six robots and get  points to clear the level",
    "Get started! Destroy seven robots and get  points to clear the level",
    "Get started! Destroy eight robots and get  points to clear the level",
    "Get started! Destroy nine robots and get  points to clear the level",
    "Get started! Destroy ten robots and get  points to clear the level",
    "Get started! Destroy eleven robots and get  points to clear the level",
};
// Wording only: the win in mode 3 comes from the flags of LevelTargets, so a changed number here
// must be changed there too.
constexpr const char* kMode3[] = {
    "Get started! Destroy 6 buildings to clear the level",
    "Get started! Destroy 4 cars to clear the level",
    "Get started! Destroy 6 tree to clear the level",
    "Get started!Destroy 4 civilians to clear the level",
    "Get started! Destroy 9 buildings to clear the level",
    "Get started! Destroy 8 cars to clear the level",
    "Get started! Destroy 20 trees to clear the level",
    "Get started!Destroy 8 civilians to clear the level",
    "Get started!Destroy 15 buildings to clear the level",
    "Get started!Destroy 20 buildings to clear the level",
};

}  // namespace

// Returns null for a level outside 1 to 10 or a mode outside 1 to 3, and the caller must test for
// it. Mode 3, level 4 gives kMode3[3], the four civilians.
const char* Missions::MessageOf(int mood, int level) {
    if (level < 1 || level > 10) return nullptr;
    switch (mood) {
        case 1:
            return kMode1[level - 1];
        case 2:
            return kMode2[level - 1];
        case 3:
            return kMode3[level - 1];
        default:
            return nullptr;
    }
}

void Missions::Awake() {
    statementPanel->SetActive(true);
    controls->SetActive(false);
}

void Missions::Start() {
    // Set in Start, not Awake, so code that runs earlier finds `inst` empty.
    inst = this;
    int mood = Mood(*this);
    // An unknown mode also lands on currentlevel2, but MessageOf then returns null and nothing is
    // typed.
    int level = mood == 1   ? Globalscript::currentlevel
                : mood == 2 ? Globalscript::currentlevel1
                            : Globalscript::currentlevel2;
    const char* message = MessageOf(mood, level);
    if (!message) return;
    // TypeMission takes the length from its parameter but the characters from mission1, so both
    // must hold the same text.
    mission1 = message;
    StartMissionMessage(0.1f, mission1);
}

void Missions::StartMissionMessage(float showtime, std::string str) {
    // Ends a chain already under way; two at once would both append to the same text.
    StopAllSequences();
    missionTextMesh->gameObject().SetActive(true);
    isMissionTyping = false;
    StartSequence(TypeMission(showtime, std::move(str)));
}

void Missions::StartMissionMessage() {
    missionTextMesh->gameObject().SetActive(true);
    isMissionTyping = false;
    StartSequence(TypeSecondMessage(mission2));
}

// Typing is stopped before the panel goes, so a half-typed message does not carry on behind the
// level.
void Missions::startMission() {
    StopAllSequences();
    statementPanel->SetActive(false);
    isMissionTyping = false;
    controls->SetActive(true);
}

// Does nothing, but both typing sequences schedule it by name, so it has to stay and remain bound.
void Missions::DeActiveUIlable() {}

void Missions::TypeNext(const std::string& message) {
    // The callers compare `l` with the length of their parameter, not of the member text passed
    // here, so the range is checked again before indexing.
    if (l < 0 || l >= static_cast<int>(message.size())) {
        throw engine::IndexOutOfRange("character " + std::to_string(l) + " of a message of " +
                                      std::to_string(message.size()));
    }
    missionTextMesh->text += message[static_cast<std::size_t>(l)];
    ++l;
}

engine::Sequence Missions::TypeMission(float showtime, std::string str) {
    // Despite its name, the flag turns true once the whole text is out, and that ends the chain.
    if (isMissionTyping) co_return;
    // Real time, so the text goes on typing while GameManager holds the time scale at 0 before
    // play.
    co_await engine::RealSeconds(showtime);
    // A three-character text from position 0 takes four passes: three add a character, and the
    // fourth finds the position at 3 and sets the flag. The sequence started after that returns at
    // once.
    if (l >= static_cast<int>(str.size())) {
        isMissionTyping = true;
        Invoke("DeActiveUIlable", 2);
    } else {
        TypeNext(mission1);
    }
    // The text is passed by value, so each sequence keeps its own copy after the one that started
    // it has ended.
    StartSequence(TypeMission(showtime, str));
}

// Same chain as TypeMission, but with a fixed 0.1-second step and characters taken from mission2.
engine::Sequence Missions::TypeSecondMessage(std::string str) {
    if (isMissionTyping) co_return;
    co_await engine::RealSeconds(0.1);
    if (l >= static_cast<int>(str.size())) {
        isMissionTyping = true;
        Invoke("DeActiveUIlable", 5);
    } else {
        TypeNext(mission2);
    }
    StartSequence(TypeSecondMessage(str));
}

void Missions::ResetClassState() {
    inst = {};
}

// StartMissionMessage is overloaded, so the cast is needed to select the version without
// parameters.
void Missions::Bind(engine::ClassRegistry& r) {
    engine::Class<Missions>(r, "Missions")
        .Field("missionTextMesh", &Missions::missionTextMesh)
        .Field("statementPanel", &Missions::statementPanel)
        .Field("isMissionTyping", &Missions::isMissionTyping)
        .Field("controls", &Missions::controls)
        .Method("StartMissionMessage",
                static_cast<void (Missions::*)()>(&Missions::StartMissionMessage))
        .Method("startMission", &Missions::startMission)
        .Method("DeActiveUIlable", &Missions::DeActiveUIlable);
}

}  // namespace game
