/*
 * Passes registration and reset of the ads classes on to VantrelAds.
 */
#include "game/ads/AdsClasses.h"

#include "game/ads/VantrelAds.h"

namespace game {

void RegisterAdsClasses(engine::ClassRegistry& registry) {
    VantrelAds::Bind(registry);
}

void ResetAdsClassState() {
    VantrelAds::ResetClassState();
}

}  // namespace game
