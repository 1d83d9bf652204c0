#pragma once

#include <memory>

namespace engine {

// Shared by an object and every handle to it; cleared when the object is destroyed, so a handle
// reads as missing instead of dangling.
struct Anchor {
    bool alive = true;
};

// Base of everything a scene reference can point at: game objects, their transforms and their
// components.
class Object {
public:
    Object() : anchor_(std::make_shared<Anchor>()) {}
    explicit Object(std::shared_ptr<Anchor> shared) : anchor_(std::move(shared)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }
    bool alive() const { return anchor_->alive; }

protected:
    void Kill() { anchor_->alive = false; }

private:
    std::shared_ptr<Anchor> anchor_;
};

}  // namespace engine
