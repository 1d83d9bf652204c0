#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

namespace engine {

// A checked handle to a scene object, transform or component. Empty, or pointing at something
// destroyed, it reads as false; using it then throws MissingReference, which stops only the
// handler that used it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) anchor_ = target->anchor();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : anchor_(other.anchor()), ptr_(other.Raw()) {}

    bool alive() const { return ptr_ && anchor_->alive; }
    explicit operator bool() const { return alive(); }

    T* get() const {
        if (!alive()) throw MissingReference("missing reference to a " + TypeNameOf<T>());
        return ptr_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // The target, or nullptr when missing; never throws.
    T* TryGet() const { return alive() ? ptr_ : nullptr; }
    void Reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }

    // Raw access for the engine's own bookkeeping (remapping, comparison); may dangle.
    T* Raw() const { return ptr_; }
    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

    // Two missing references are equal, as "none" compares with "none".
    friend bool operator==(const Ref& a, const Ref& b) { return a.TryGet() == b.TryGet(); }
    friend bool operator==(const Ref& a, const T* b) { return a.TryGet() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }

private:
    std::shared_ptr<Anchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace engine
