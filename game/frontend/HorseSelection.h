#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
struct AsyncLoad;
}

namespace game {

// The robot selection screen: the five robots one at a time on a gliding camera rig, robots 1
// to 4 bought with the points bank, the robot on show saved as the one to play, and the level
// loaded behind a loading bar.
class HorseSelection : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    // Returns the class-wide fields to their values at app start.
    static void ResetClassState();

    // Robots and prices; robot 0 is always owned and has no price.
    static constexpr int kRobots = 5;
    static constexpr int kPrice1 = 0;
    static constexpr int kPrice2 = 1500;
    static constexpr int kPrice3 = 2500;
    static constexpr int kPrice4 = 3500;
    static constexpr const char* kLevelSceneName = "prewscenenew";
    static constexpr float kBarPerSecond = 0.1f;  // of the full bar: it takes 10 s at least

    engine::Ref<engine::GameObject> amountBox;
    int currentIndex = 0;
    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Text> loadingText;
    engine::List<engine::Ref<engine::Transform>> views;
    float transitionSpeed = 0;  // fraction of the way per second, >= 0
    engine::Ref<engine::Transform> currentView;
    engine::AudioClipPtr buttonSound;
    engine::Ref<engine::GameObject> PlayButton;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::GameObject> PlayerSelectionPanel;
    engine::List<engine::Ref<engine::GameObject>> GOList;
    engine::List<engine::Ref<engine::GameObject>> BuyButton;  // entry 0 belongs to robot 1
    engine::Ref<engine::Text> scoretext;
    engine::Ref<engine::Image> Dot1;
    engine::Ref<engine::Image> Dot2;
    engine::Ref<engine::Image> Dot3;

    static engine::Ref<HorseSelection> HorseSelection_ins;
    static int count;
    static int& score;  // the points bank shown and spent on the screen (held in Tallies)
    static int score1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void ShowNext();
    void ShowPrevious();
    void ShowID(int ID);
    void BuyPlayer(int value);
    void BuyPlayer2(int value);
    void BuyPlayer3(int value);
    void BuyPlayer4(int value);
    void ButtonBack();
    void ButtonNexLevel();
    void Onloading();
    void play2();
    void Back2();
    void LOAD_DOT1();
    void LOAD_DOT2();
    void LOAD_DOT3();
    void LOAD_DOT4();
    void animalsName(const std::string& name);

    int currentID() const { return _currentID; }
    // The level's background load while the bar runs; null before.
    const std::shared_ptr<engine::AsyncLoad>& levelLoad() const { return load_; }

private:
    engine::Sequence LoadScene();
    // The purchase of robot `robot` (1 to 4) for `price`, as the robot table says.
    void Buy(int robot, int price, const char* purchasedLine);
    bool Owned(int robot) const;
    void ShowScore();
    void PlayClick();

    int _currentID = 0;
    std::shared_ptr<engine::AsyncLoad> load_;
};

}  // namespace game
