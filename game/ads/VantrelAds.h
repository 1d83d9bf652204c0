#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// Opens a web address in the player's browser. The program's default is SDL's URL opener;
// tests put a part of their own in the world to see what would have been opened.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // False when nothing could open it (no browser).
    virtual bool Open(const std::string& address) = 0;
};

// The game's own ads and store-link facade, offline and honest: the consent and splash screen,
// a house panel with the game's own content where a break would show an ad (nothing is fetched
// and nothing about the player is sent anywhere), and the rating and developer pages opened
// from addresses kept in the scene's configuration.
class VantrelAds : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();

    // The player's answer on the consent screen, under a key of the facade's own.
    static constexpr const char* kConsentKey = "VantrelAds.Consent";
    static constexpr int kConsentNotAsked = 0;
    static constexpr int kConsentGiven = 1;
    static constexpr int kConsentDeclined = 2;

    std::string RateUsAddress;    // http(s) address of the game's rating page
    std::string MoreAppsAddress;  // http(s) address of the maker's page of games
    engine::Ref<engine::GameObject> ConsentPanel;
    engine::Ref<engine::GameObject> HousePanel;
    float SplashSeconds = 0;  // on the splash screen: seconds before the main menu; 0 elsewhere

    // The facade of the running scene (set at creation); empty before.
    static engine::Ref<VantrelAds> Instance() { return instance; }

    void Awake() override;
    void Start() override;

    void RateUs();
    void MoreApps();
    // Whether the last RateUs or MoreApps reached a browser, so the screen can say when not.
    bool linkOpened() const { return linkOpened_; }
    void AcceptConsent();
    void DeclineConsent();
    void LoadMenu();
    void ShowHousePanel();
    void CloseHousePanel();

    // Whether `address` is one the facade opens: http:// or https:// with a host.
    static bool IsWebAddress(const std::string& address);

private:
    void OpenAddress(const std::string& what, const std::string& address);

    bool linkOpened_ = false;
    void SaveConsent(int answer);

    static engine::Ref<VantrelAds> instance;
};

}  // namespace game
