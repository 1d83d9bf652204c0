/*
 * Moves its object by fixed steps along the object's own axes while two static switches, shared by
 * every instance, are on; both steps can apply in one frame.
 */
#include "game/player/Roboflycontroler.h"

#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace game {

bool Roboflycontroler::car_trans_check = false;
bool Roboflycontroler::car_trans_up_check = false;

namespace {
// At 60 frames per second this drift makes 0.06 units a second and the climb below makes 12.
constexpr engine::Vec3 kDriftStep{0, 0, 0.001f};  // units per frame, own axes
constexpr engine::Vec3 kClimbStep{0, 0.2f, 0};    // units per frame, own axes
}  // namespace

void Roboflycontroler::Bind(engine::ClassRegistry& r) {
    engine::Class<Roboflycontroler>(r, "Roboflycontroler");
}

void Roboflycontroler::ResetClassState() {
    car_trans_check = false;
    car_trans_up_check = false;
}

void Roboflycontroler::Start() {
    car_trans_check = false;
    car_trans_up_check = false;
}

void Roboflycontroler::Update() {
    if (car_trans_check) transform().Translate(kDriftStep);
    if (car_trans_up_check) transform().Translate(kClimbStep);
}

}  // namespace game
