/*
 * Runs the timed splash screen with its consent question, opens the rating and games pages, and
 * shows or hides a house panel. Start decides whether to ask for consent and sets the timer that
 * loads the main menu; the answer is saved in Prefs, so later starts don't ask again. RateUs and
 * MoreApps share OpenAddress, which checks an address before handing it on and records the outcome
 * in linkOpened_.
 */
#include "game/ads/VantrelAds.h"

#include <SDL.h>

#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/save/Store.h"
#include "game/state/BuildOrder.h"
#include "game/state/Prefs.h"

namespace game {

engine::Ref<VantrelAds> VantrelAds::instance;

void VantrelAds::ResetClassState() {
    instance = {};
}

bool VantrelAds::IsWebAddress(const std::string& address) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (address.rfind(prefix, 0) == 0 && address.size() > prefix.size()) {
            // Only printable characters without spaces: nothing a browser could take for two
            // addresses or an option.
            for (char c : address) {
                if (c <= ' ' || c == 0x7f) return false;
            }
            return true;
        }
    }
    return false;
}

void VantrelAds::Awake() {
    instance = this;
}

void VantrelAds::Start() {
    // With no splash time set, Start neither touches the consent panel nor loads the menu, so the
    // object can sit in other scenes.
    if (SplashSeconds <= 0) return;
    // A missing key reads as not asked. Declining counts as an answer just as accepting does.
    const bool asked = Prefs(*this).GetInt(kConsentKey, kConsentNotAsked) != kConsentNotAsked;
    ConsentPanel->SetActive(!asked);
    // The timer runs whether or not the question has been answered.
    Invoke("LoadMenu", SplashSeconds);
}

void VantrelAds::RateUs() {
    OpenAddress("rating page", RateUsAddress);
}

void VantrelAds::MoreApps() {
    OpenAddress("page of games", MoreAppsAddress);
}

void VantrelAds::OpenAddress(const std::string& what, const std::string& address) {
    // Cleared first, so a refused address can't leave the success of an earlier call behind.
    linkOpened_ = false;
    if (!IsWebAddress(address)) {
        world().log().Warning("the " + what + " address \"" + address +
                              "\" is not an http(s) address; not opened");
        return;
    }
    bool opened = false;
    // A LinkOpener in the world takes the place of the browser. Otherwise SDL is asked, and its 0
    // means success.
    if (LinkOpener* opener = world().Find<LinkOpener>()) {
        opened = opener->Open(address);
    } else {
        opened = SDL_OpenURL(address.c_str()) == 0;
    }
    linkOpened_ = opened;
    if (!opened) world().log().Warning("no browser could open the " + what + " " + address);
}

// Both answers end here: the stored value keeps Start from asking again, and the panel closes at
// once.
void VantrelAds::SaveConsent(int answer) {
    Prefs(*this).SetInt(kConsentKey, answer);
    ConsentPanel->SetActive(false);
}

void VantrelAds::AcceptConsent() {
    SaveConsent(kConsentGiven);
}

void VantrelAds::DeclineConsent() {
    SaveConsent(kConsentDeclined);
}

// Start refers to this method by the string "LoadMenu", the name it is bound under, so the two
// must change together.
void VantrelAds::LoadMenu() {
    world().Get<engine::SceneManager>().LoadScene(scenes::kMainMenu);
}

void VantrelAds::ShowHousePanel() {
    HousePanel->SetActive(true);
}

void VantrelAds::CloseHousePanel() {
    HousePanel->SetActive(false);
}

void VantrelAds::Bind(engine::ClassRegistry& r) {
    engine::Class<VantrelAds>(r, "VantrelAds")
        .Field("RateUsAddress", &VantrelAds::RateUsAddress)
        .Field("MoreAppsAddress", &VantrelAds::MoreAppsAddress)
        .Field("ConsentPanel", &VantrelAds::ConsentPanel)
        .Field("HousePanel", &VantrelAds::HousePanel)
        .Field("SplashSeconds", &VantrelAds::SplashSeconds,
               engine::InRange(0, 60, "seconds on the splash screen"))
        .Method("RateUs", &VantrelAds::RateUs)
        .Method("MoreApps", &VantrelAds::MoreApps)
        .Method("AcceptConsent", &VantrelAds::AcceptConsent)
        .Method("DeclineConsent", &VantrelAds::DeclineConsent)
        .Method("LoadMenu", &VantrelAds::LoadMenu)
        .Method("ShowHousePanel", &VantrelAds::ShowHousePanel)
        .Method("CloseHousePanel", &VantrelAds::CloseHousePanel);
}

}  // namespace game
