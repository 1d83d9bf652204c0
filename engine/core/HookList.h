#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// The components that run one per-frame hook. Removal during a pass leaves a hole that is
// closed after the pass; additions during a pass wait for the next one.
class HookList {
public:
    explicit HookList(int slot) : slot_(slot) {}

    void Add(Component& c) {
        if (c.slots_[slot_] >= 0) return;
        c.slots_[slot_] = static_cast<int>(items_.size());
        items_.push_back(&c);
    }
    void Remove(Component& c) {
        int at = c.slots_[slot_];
        if (at < 0) return;
        items_[static_cast<std::size_t>(at)] = nullptr;
        c.slots_[slot_] = -1;
        holes_ = true;
    }
    // Calls `f` on every member present when the pass began.
    template <class F>
    void ForEach(F&& f) {
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (Component* c = items_[i]) f(*c);
        }
        if (holes_) Compact();
    }
    std::size_t size() const { return items_.size(); }

private:
    void Compact() {
        std::size_t kept = 0;
        for (Component* c : items_) {
            if (!c) continue;
            c->slots_[slot_] = static_cast<int>(kept);
            items_[kept++] = c;
        }
        items_.resize(kept);
        holes_ = false;
    }

    int slot_;
    std::vector<Component*> items_;
    bool holes_ = false;
};

}  // namespace engine
