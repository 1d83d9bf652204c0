#include "app/ClickCounter.h"

namespace app {

void ClickCounter::Bind(engine::ClassRegistry& r) {
    engine::Class<ClickCounter>(r, "ClickCounter")
        .Field("label", &ClickCounter::label)
        .Field("message", &ClickCounter::message)
        .Method("Count", &ClickCounter::Count);
}

void RegisterDemoClasses(engine::ClassRegistry& registry) {
    ClickCounter::Bind(registry);
}

void ClickCounter::Count() {
    ++count_;
    std::string shown = message;
    const std::string placeholder = "{count}";
    for (std::size_t at = shown.find(placeholder); at != std::string::npos;
         at = shown.find(placeholder, at)) {
        shown.replace(at, placeholder.size(), std::to_string(count_));
    }
    // A label that went missing stops this click's handler, with the world's log line.
    label->text = shown;
}

}  // namespace app
