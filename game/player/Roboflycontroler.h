#pragma once

#include "engine/core/Component.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The walking robot's flight drift: while the class-wide switches are on it creeps forward and
// climbs, a fixed step per frame (not per second).
class Roboflycontroler : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);
    static void ResetClassState();

    static bool car_trans_check;     // forward drift on
    static bool car_trans_up_check;  // climb on

    void Start() override;
    void Update() override;
};

}  // namespace game
