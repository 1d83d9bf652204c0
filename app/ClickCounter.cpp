#include "engine/render/ClickCounter.h"

namespace engine {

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

}  // namespace engine
