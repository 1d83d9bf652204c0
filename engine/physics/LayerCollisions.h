#pragma once

#include "engine/core/Component.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"

namespace engine {

// A scene's layer pairs that pass through each other (a shooter's own shots and its body):
// applied while the component is enabled, and undone when it is switched off or its scene goes.
class LayerCollisions : public Component {
public:
    List<Vec2> ignore;  // pairs of layers, each 0-31

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(bool ignored);
};

}  // namespace engine
