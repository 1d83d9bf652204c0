"""Build index 0: the consent and splash screen of the ads facade. It asks once whether the
player agrees to the game's own panels between rounds (nothing is collected or sent), keeps
the answer under the facade's own key, and goes on to the main menu after 6 seconds."""

from .ui import (DIM, GOLD, WHITE, backdrop, button, call, camera, canvas, component, label,
                 obj, panel)

ADS = "Vantrel Ads"
CONSENT = "Canvas/Consent"
SPLASH_SECONDS = 6

CONSENT_TEXT = ("Between rounds Mechtown shows its own panels: a hint about another game mode\n"
                "or a request to rate the game. Nothing about you is collected, stored\n"
                "elsewhere or sent anywhere; the game works the same whatever you choose.")


def scene(addresses):
    return {"objects": [
        obj(ADS, components=[component("VantrelAds", RateUsAddress=addresses["rate"],
                            MoreAppsAddress=addresses["more"], ConsentPanel=CONSENT,
                            SplashSeconds=SPLASH_SECONDS)]),
        camera([0.02, 0.03, 0.08]),
        canvas([
            backdrop("Background", "splash_bg"),
            # Above the backdrop robot's visor, which glows at about (0, 127).
            label("Title", "MECHTOWN", [0, 268], [900, 110], 96, GOLD),
            label("Maker", "a Vantrel game", [0, 190], [600, 40], 28, DIM),
            panel(CONSENT.split("/")[1], [0, -110], [900, 300], [
                label("Heading", "Before you play", [0, 110], [800, 50], 34, WHITE),
                label("Text", CONSENT_TEXT, [0, 30], [860, 110], 21, DIM),
                button("OK", "OK", [-150, -90], [260, 64], [call(ADS, "VantrelAds",
                                                               "AcceptConsent")]),
                button("No thanks", "No thanks", [150, -90], [260, 64],
                       [call(ADS, "VantrelAds", "DeclineConsent")], sprite="button_grey"),
            ], active=False, modal=True),
            label("Starting", "The city is waking up...", [0, -320], [700, 36], 24, DIM),
        ]),
    ]}
