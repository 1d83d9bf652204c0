#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Text.h"

namespace app {

// Counts the clicks of a button whose click list calls its Count operation, and shows the count
// in a text: `message` with "{count}" replaced by the number. The demo scene's button uses it.
class ClickCounter : public engine::Component {
public:
    static void Bind(engine::ClassRegistry& registry);

    engine::Ref<engine::Text> label;
    std::string message = "Clicked {count} times";

    void Count();
    int count() const { return count_; }

private:
    int count_ = 0;
};

// The classes of the program's own content, the demo scene.
void RegisterDemoClasses(engine::ClassRegistry& registry);

}  // namespace app
