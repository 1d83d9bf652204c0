/*
 * Lets the player step through the robots, buy them and start the level. Start loads the saved
 * balance into the bank and shows robot 0; from then on each change of robot goes through ShowID,
 * which sets the buttons and saves the choice. The static count picks the camera view and moves
 * beside _currentID: Update turns it into currentView and LateUpdate glides there. Buy tests and
 * charges the saved balance, then copies the result to the bank. ButtonNexLevel hides the
 * selection panel, which also stops the arrow keys, and starts the LoadScene sequence.
 */
#include "game/frontend/HorseSelection.h"

#include <cmath>

#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/save/Store.h"
#include "game/frontend/Glide.h"
#include "game/frontend/PlayerNotice.h"
#include "game/level/Manager.h"
#include "game/state/BuildOrder.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"
#include "game/state/SavedKeys.h"
#include "game/state/Sound.h"
#include "game/state/Tallies.h"

namespace game {

engine::Ref<HorseSelection> HorseSelection::HorseSelection_ins;
int HorseSelection::count = 0;
int& HorseSelection::score = Tallies::score;
int HorseSelection::score1 = 0;

// score is a reference into Tallies, so clearing it here clears the bank for whatever else reads
// Tallies::score.
void HorseSelection::ResetClassState() {
    HorseSelection_ins = {};
    count = 0;
    score = 0;
    score1 = 0;
}

namespace {

const char* const kOwnedKeys[HorseSelection::kRobots] = {
    keys::kSelectedHorse0, keys::kSelectedHorse1, keys::kSelectedHorse2, keys::kSelectedHorse3,
    keys::kSelectedHorse4};

// Indexed by robot number like kOwnedKeys. Robot 0 has no flag, so Buy, which writes through the
// pointer without a test, must be given 1 to 4.
bool* const kPurchasedFlags[HorseSelection::kRobots] = {
    nullptr, &Globalscript::PurchasedPlayer1, &Globalscript::PurchasedPlayer2,
    &Globalscript::PurchasedPlayer3, &Globalscript::PurchasedPlayer4};

// The saved balance as the screen may spend it: a negative stored value (a damaged or hand-made
// save) counts as nothing left, so no purchase can take it further down.
int SavedBalance(const engine::Store& store) {
    const int saved = store.GetInt(keys::kScore);
    return saved < 0 ? 0 : saved;
}

}  // namespace

void HorseSelection::Awake() {
    Manager::currentscore = 0;
}

void HorseSelection::Start() {
    currentIndex = 0;
    count = 0;
    HorseSelection_ins = this;
    PlayerSelectionPanel->SetActive(true);
    engine::Store& store = Prefs(*this);
    store.SetInt(keys::kSelectedHorse0, 0);
    const int selected = store.GetInt(keys::kSelectedHorse);
    // The saved number is only checked for the log line and never used as an index; ShowID(0)
    // below saves 0 over it.
    if (selected < 0 || selected >= kRobots) {
        world().log().Info("saved SelectedHorse " + std::to_string(selected) +
                           " is not a robot (0 to 4); the screen starts at robot 0");
    }
    // The bank is what the purchases test and spend: it starts as the saved balance, so a
    // restart cannot leave the two apart and a purchase is charged against what is saved.
    score = SavedBalance(store);
    ShowScore();
    world().time().timeScale = 1;
    // ShowID hides just the model of _currentID, so any other model the scene left active has to
    // be hidden here first.
    for (auto& model : GOList)
        model->SetActive(false);
    ShowID(0);
}

void HorseSelection::Update() {
    // Set before the early returns, so the camera still has its target when the arrows are
    // ignored. A step made by an arrow key below reaches the camera at the next Update.
    currentView = views[count];
    // Once the selection panel has gone (the level is loading), the arrows no longer change the
    // robot: they would show a model over the loading screen and could select one not owned.
    if (!PlayerSelectionPanel->activeInHierarchy()) return;
    auto& input = world().Get<engine::Input>();
    if (input.modal()) return;
    if (input.GetKeyDown(engine::Key::Right)) {
        ShowNext();
        PlayClick();
    }
    if (input.GetKeyDown(engine::Key::Left)) {
        PlayClick();
        ShowPrevious();
    }
}

void HorseSelection::LateUpdate() {
    // Update must have set currentView by now. At a speed of 3 and a frame of 0.02 s the rig
    // covers 0.06 of the remaining way.
    GlideToward(transform(), *currentView, world().time().deltaTime * transitionSpeed);
}

void HorseSelection::ShowNext() {
    PlayClick();
    ShowID(_currentID + 1);
    // Read back after ShowID, which may have wrapped the number: from robot 4 of five, 5 is passed
    // in and 0 comes back. Back2 relies on this index being valid.
    currentIndex = _currentID;
    count = count == views.size() - 1 ? 0 : count + 1;
}

void HorseSelection::ShowPrevious() {
    PlayClick();
    ShowID(_currentID - 1);
    currentIndex = _currentID;
    count = count - 1;
    // 4 is the last of five views, so the list needs five entries, in the robots' order, for
    // camera and model to wrap together.
    if (count < 0) count = 4;
}

bool HorseSelection::Owned(int robot) const {
    // Robot 0 is answered without the store, so the 0 that Start writes under its key does not
    // lock it. The others need exactly 1.
    return robot == 0 || Prefs(*this).GetInt(kOwnedKeys[robot]) == 1;
}

// Accepts one step past either end: with five models, 5 becomes 0 and -1 becomes 4. Numbers
// further out are not caught and would index outside GOList. The old model is hidden before
// _currentID changes, because that field is the one record of which model is on.
void HorseSelection::ShowID(int ID) {
    if (ID == GOList.size()) ID = 0;
    if (ID < 0) ID = GOList.size() - 1;
    GOList[_currentID]->SetActive(false);
    _currentID = ID;
    GOList[ID]->SetActive(true);

    const bool owned = Owned(ID);
    // Robot 1 costs nothing, so its play button stays while its buy button is offered.
    PlayButton->SetActive(owned || ID <= 1);
    // Entry 0 sells robot 1, so robot 3 lights entry 2; robot 0 gives -1, which matches no entry.
    for (int entry = 0; entry < BuyButton.size(); ++entry) {
        BuyButton[entry]->SetActive(!owned && entry == ID - 1);
    }
    amountBox->SetActive(!owned && ID >= 2);
    if (ID == 1 && owned) world().log().Debug("purchased1");
    // Saved on each step, for a robot not yet bought too; hiding the play button is what holds
    // back robots 2 to 4 until they are owned.
    Prefs(*this).SetInt(keys::kSelectedHorse, _currentID);
}

// Both refusals return before anything is changed. The balance is read from the store and not from
// score, so the charge fits what is saved: 4000 saved less 2500 leaves 1500 in the bank, on the
// label and in the store. At price 0 the balance test passes even with nothing left, since
// SavedBalance is never negative.
void HorseSelection::Buy(int robot, int price, const char* purchasedLine) {
    engine::Store& store = Prefs(*this);
    if (Owned(robot)) {
        world().log().Info("robot " + std::to_string(robot) + " is owned already; not charged");
        return;
    }
    if (SavedBalance(store) < price) {
        world().log().Debug("You do not have score ");
        PlayerNotice::Tell(world(), "Not enough points: this robot costs " + std::to_string(price) +
                                        ", you have " + std::to_string(SavedBalance(store)));
        return;
    }
    if (robot != 1) PlayButton->SetActive(true);
    amountBox->SetActive(false);
    BuyButton[robot - 1]->SetActive(false);
    // Ownership and the lowered balance reach the disk together, so a restart right after the
    // purchase finds both or neither.
    engine::Store::Group group = store.BeginGroup();
    store.SetInt(kOwnedKeys[robot], 1);
    *kPurchasedFlags[robot] = true;
    score = SavedBalance(store) - price;
    Globalscript::Score -= static_cast<float>(price);
    ShowScore();
    if (purchasedLine) world().log().Debug(purchasedLine);
    // Must stay in this function after BeginGroup: the group lives until the return, and a write
    // outside it could be saved apart from the ownership.
    store.SetInt(keys::kScore, score);
}

// The number a button passes is ignored in all four handlers; robot and price are fixed here.
// Robot 1 passes no log line.
void HorseSelection::BuyPlayer(int) {
    Buy(1, kPrice1, nullptr);
}
void HorseSelection::BuyPlayer2(int) {
    Buy(2, kPrice2, "Purchased second");
}
void HorseSelection::BuyPlayer3(int) {
    Buy(3, kPrice3, "Purchased Third");
}
void HorseSelection::BuyPlayer4(int) {
    Buy(4, kPrice4, "Purchased Forth");
}

void HorseSelection::ButtonBack() {
    PlayClick();
    world().Get<engine::SceneManager>().LoadScene(world().scene().buildIndex() - 1);
}

// Hiding PlayerSelectionPanel is also the signal that makes Update ignore the arrows, so the saved
// robot cannot change while the level loads.
void HorseSelection::ButtonNexLevel() {
    PlayClick();
    for (auto& model : GOList)
        model->SetActive(false);
    scoretext->gameObject().SetActive(false);
    PlayerSelectionPanel->SetActive(false);
    StartSequence(LoadScene());
}

engine::Sequence HorseSelection::LoadScene() {
    co_await engine::NextFrame();
    // Kept in a member so that levelLoad() can hand it out. With activation off, the level waits
    // at 0.9 until the bar is full.
    load_ = world().Get<engine::SceneManager>().LoadSceneAsync(kLevelSceneName);
    load_->allowSceneActivation = false;
    while (!load_->isDone) {
        if (load_->failed) {
            loadingText->text = "The level could not be loaded.";
            world().log().Error("loading " + std::string(kLevelSceneName) + ": " + load_->error);
            co_return;
        }
        // The bar fills at a tenth a second, but never ahead of the load itself, which reports
        // 0.9 when it is ready to take over.
        const float ready = load_->progress >= 0.9f ? 1.0f : load_->progress / 0.9f;
        // The smaller of the two values wins. At progress 0.45 the bar may reach 0.5; a frame of
        // 0.02 s adds 0.002.
        const float timed = loadingSlider->value() + world().time().deltaTime * kBarPerSecond;
        loadingSlider->SetValue(timed < ready ? timed : ready);
        loadingText->text =
            "<size=35>" + std::to_string(std::lround(loadingSlider->value() * 100)) + "%</size>";
        // The exact comparison can be met because the step above passes ready itself, exactly 1.0,
        // once the timed value reaches it. The loop then runs on until isDone.
        if (load_->progress >= 0.9f && loadingSlider->value() == 1.0f) {
            load_->allowSceneActivation = true;
        }
        co_await engine::NextFrame();
    }
}

// Goes straight to the next scene in build order, without the bar; LoadScene finds its level by
// name instead.
void HorseSelection::Onloading() {
    world().Get<engine::SceneManager>().LoadScene(world().scene().buildIndex() + 1);
}

void HorseSelection::play2() {
    for (auto& model : GOList)
        model->SetActive(false);
}

void HorseSelection::Back2() {
    GOList[currentIndex]->SetActive(true);
}

// Starts an endless round: one more dot after each delay of 1, all off after the third, then dot 1
// again, four delays in total. Each step names the next in a string, so renaming a method means
// changing that string and its name in Bind.
void HorseSelection::LOAD_DOT1() {
    Dot1->gameObject().SetActive(true);
    Invoke("LOAD_DOT2", 1);
}
void HorseSelection::LOAD_DOT2() {
    Dot2->gameObject().SetActive(true);
    Invoke("LOAD_DOT3", 1);
}
void HorseSelection::LOAD_DOT3() {
    Dot3->gameObject().SetActive(true);
    Invoke("LOAD_DOT4", 1);
}
void HorseSelection::LOAD_DOT4() {
    Dot1->gameObject().SetActive(false);
    Dot2->gameObject().SetActive(false);
    Dot3->gameObject().SetActive(false);
    Invoke("LOAD_DOT1", 1);
}

void HorseSelection::animalsName(const std::string&) {}

// The label is not refreshed each frame, so code that changes score has to call this afterwards.
void HorseSelection::ShowScore() {
    scoretext->text = std::to_string(score);
}

void HorseSelection::PlayClick() {
    PlayOnOwnSource(*this, buttonSound);
}

// The lower bound matters for transitionSpeed: GlideToward clamps a negative fraction to 0, which
// would leave the camera standing still.
void HorseSelection::Bind(engine::ClassRegistry& r) {
    engine::Class<HorseSelection>(r, "HorseSelection")
        .Field("amountBox", &HorseSelection::amountBox)
        .Field("currentIndex", &HorseSelection::currentIndex)
        .Field("loadingSlider", &HorseSelection::loadingSlider)
        .Field("loadingText", &HorseSelection::loadingText)
        .Field("views", &HorseSelection::views)
        .Field("transitionSpeed", &HorseSelection::transitionSpeed,
               engine::InRange(0, 1000, "a glide rate per second"))
        .Field("currentView", &HorseSelection::currentView)
        .Field("buttonSound", &HorseSelection::buttonSound)
        .Field("PlayButton", &HorseSelection::PlayButton)
        .Field("Loading", &HorseSelection::Loading)
        .Field("PlayerSelectionPanel", &HorseSelection::PlayerSelectionPanel)
        .Field("GOList", &HorseSelection::GOList)
        .Field("BuyButton", &HorseSelection::BuyButton)
        .Field("scoretext", &HorseSelection::scoretext)
        .Field("Dot1", &HorseSelection::Dot1)
        .Field("Dot2", &HorseSelection::Dot2)
        .Field("Dot3", &HorseSelection::Dot3)
        .Method("ShowNext", &HorseSelection::ShowNext)
        .Method("ShowPrevious", &HorseSelection::ShowPrevious)
        .Method("ShowID", &HorseSelection::ShowID)
        .Method("BuyPlayer", &HorseSelection::BuyPlayer)
        .Method("BuyPlayer2", &HorseSelection::BuyPlayer2)
        .Method("BuyPlayer3", &HorseSelection::BuyPlayer3)
        .Method("BuyPlayer4", &HorseSelection::BuyPlayer4)
        .Method("ButtonBack", &HorseSelection::ButtonBack)
        .Method("ButtonNexLevel", &HorseSelection::ButtonNexLevel)
        .Method("Onloading", &HorseSelection::Onloading)
        .Method("play2", &HorseSelection::play2)
        .Method("Back2", &HorseSelection::Back2)
        .Method("LOAD_DOT1", &HorseSelection::LOAD_DOT1)
        .Method("LOAD_DOT2", &HorseSelection::LOAD_DOT2)
        .Method("LOAD_DOT3", &HorseSelection::LOAD_DOT3)
        .Method("LOAD_DOT4", &HorseSelection::LOAD_DOT4)
        .Method("animalsName", &HorseSelection::animalsName);
}

}  // namespace game
