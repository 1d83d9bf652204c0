#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"

namespace game {

// Types the level's mission message into the statement panel one character at a time, with
// the controls hidden until the start button.
class Missions : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    engine::Ref<engine::Text> missionTextMesh;
    engine::Ref<engine::GameObject> statementPanel;
    bool isMissionTyping = false;  // the message has been typed to its end
    engine::Ref<engine::GameObject> controls;
    static engine::Ref<Missions> inst;

    // The message of a game mode's level, or nullptr when there is none.
    static const char* MessageOf(int mood, int level);

    void Awake() override;
    void Start() override;

    void StartMissionMessage(float showtime, std::string str);
    void StartMissionMessage();
    void startMission();
    void DeActiveUIlable();

private:
    engine::Sequence TypeMission(float showtime, std::string str);
    engine::Sequence TypeSecondMessage(std::string str);
    // Appends character `l` of `message` to the text; the position is shared by both messages.
    void TypeNext(const std::string& message);

    std::string mission1;
    std::string mission2 = "Criminal is Breaking Out his Gang Members";
    int l = 0;
};

}  // namespace game
