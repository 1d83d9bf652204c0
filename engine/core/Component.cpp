/*
 * Forwards a component's requests to its object, its world and the world's scheduler. They are
 * reached through owner_, which is null until GameObject::Attach sets it, so a component's
 * constructor must not use them.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}
const std::string& Component::name() const {
    return owner_->name();
}

// An unregistered class has no entry; typeid on the object still yields its most derived type.
std::string Component::className() const {
    return classInfo_ ? classInfo_->name() : Demangle(typeid(*this).name());
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so code run by Enable or Disable already reads the new
    // value. On an inactive object only this flag changes.
    enabled_ = enabled;
    if (!owner_->activeInHierarchy() || destroying_) return;
    if (enabled) {
        world().Enable(*this);
    } else {
        world().Disable(*this);
    }
}

void Component::Invoke(const std::string& method, float delay) {
    world().scheduler().Invoke(*this, method, delay);
}

void Component::InvokeRepeating(const std::string& method, float delay, float rate) {
    // A negative rate reaches the scheduler as 0.
    world().scheduler().Invoke(*this, method, delay, rate > 0 ? rate : 0);
}

void Component::CancelInvoke() {
    world().scheduler().Cancel(*this, nullptr);
}

void Component::CancelInvoke(const std::string& method) {
    world().scheduler().Cancel(*this, &method);
}

bool Component::IsInvoking(const std::string& method) const {
    return world().scheduler().IsInvoking(*this, method);
}

std::uint64_t Component::StartSequence(Sequence sequence) {
    return world().scheduler().Start(*this, std::move(sequence));
}

void Component::StopSequence(std::uint64_t id) {
    // The id alone selects the sequence; this component is not passed along.
    world().scheduler().Stop(id);
}

void Component::StopAllSequences() {
    world().scheduler().StopAll(*this);
}

}  // namespace engine
