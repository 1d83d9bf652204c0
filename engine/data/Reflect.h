#pragma once

#include <cmath>
#include <concepts>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/data/CallList.h"
#include "engine/data/Codec.h"

namespace engine {

namespace detail {

// Left without a definition on purpose: registering a method whose argument type has no
// specialization below fails to compile instead of failing when called.
template <class A>
struct ArgOf;
template <>
struct ArgOf<void> {
    static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    // A float is cut towards zero, so 2.9 gives 2 and -2.9 gives -2. Any kind other than int or
    // float makes std::get throw, which is why CheckArg runs first.
    static int From(const Arg& a) {
        if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
        return std::get<int>(a);
    }
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    // Whole numbers in data arrive as int, so they are widened here; a float holds them exactly up
    // to 16777216.
    static float From(const Arg& a) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
        return std::get<float>(a);
    }
};
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool From(const Arg& a) { return std::get<bool>(a); }
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string From(const Arg& a) { return std::get<std::string>(a); }
};
template <>
struct ArgOf<Ref<GameObject>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Ref<GameObject> From(const Arg& a) { return std::get<Ref<GameObject>>(a); }
};
template <>
struct ArgOf<Vec2> {
    static constexpr ArgKind kind = ArgKind::Vector2;
    static Vec2 From(const Arg& a) { return std::get<Vec2>(a); }
};
// Shares the Object kind with Ref<GameObject>: the data holds a Ref either way, and it is turned
// into a pointer at the moment of the call, not when the argument is stored.
template <>
struct ArgOf<GameObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* From(const Arg& a) { return std::get<Ref<GameObject>>(a).TryGet(); }
};

// A call whose argument does not fit the operation is a fault of the caller's data.
inline void CheckArg(const Arg& a, ArgKind want, const std::string& name) {
    ArgKind have = KindOf(a);
    // Int and Float stand in for each other because ArgOf converts both ways: wanting Float and
    // having Int passes. Bool is not counted as a number, so it fits only a bool parameter.
    bool numeric = (want == ArgKind::Int || want == ArgKind::Float) &&
                   (have == ArgKind::Int || have == ArgKind::Float);
    if (have != want && !numeric) {
        throw ScriptError(name + " takes " + ToString(want) + ", was given " + ToString(have));
    }
}

inline std::string Because(const std::string& reason) {
    return reason.empty() ? std::string() : " (" + reason + ")";
}

// Stream output keeps the bounds short in messages: 0.5 reads "0.5", where std::to_string would
// give "0.500000". It shows six significant digits.
inline std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace detail

// Checks for loaded field values (see Class::Field). Each says its rule for the load error; the
// optional reason is added in brackets, so the scene's author learns why.
template <class Check, class V>
concept FieldCheckFor = requires(const Check& check, const V& value) {
    { check.Accepts(value) } -> std::convertible_to<bool>;
    { check.Rule() } -> std::convertible_to<std::string>;
};

// Above 0 (NaN is refused).
class Positive {
public:
    explicit Positive(std::string reason = {}) : reason_(std::move(reason)) {}
    template <class V>
    bool Accepts(const V& value) const {
        // V{} is zero for the number types. The comparison is strict, so 0 itself is refused.
        return value > V{};
    }
    std::string Rule() const { return "must be above 0" + detail::Because(reason_); }

private:
    std::string reason_;
};

// From `low` to `high`, both included (NaN is refused).
class InRange {
public:
    InRange(double low, double high, std::string reason = {})
        : low_(low), high_(high), reason_(std::move(reason)) {}
    template <class V>
    bool Accepts(const V& value) const {
        // Both tests ask for what is allowed. Written the other way round, as "below low or above
        // high", NaN would fail both tests and be let through.
        return static_cast<double>(value) >= low_ && static_cast<double>(value) <= high_;
    }
    std::string Rule() const {
        return "must be from " + detail::Number(low_) + " to " + detail::Number(high_) +
               detail::Because(reason_);
    }

private:
    double low_;
    double high_;
    std::string reason_;
};

// The one bound on a body's numbers in scene data: each component of a collider's size or
// centre, a radius or height, a mass and a drag; past it a physics engine's sums lose all
// meaning (the shipped level's largest is a mass of 100,000).
inline constexpr double kMaxBodyValue = 1e6;

// Each component within +-`limit` (NaN is refused): a number, or a vector's x, y and z.
class WithinBound {
public:
    explicit WithinBound(double limit = kMaxBodyValue) : limit_(limit) {}
    template <class V>
    bool Accepts(const V& value) const {
        const auto within = [&](double x) { return std::fabs(x) <= limit_; };
        if constexpr (requires { value.x + value.y + value.z; }) {
            return within(value.x) && within(value.y) && within(value.z);
        } else {
            return within(static_cast<double>(value));
        }
    }
    std::string Rule() const {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.0f", limit_);
        return std::string("must be within +-") + limit + " (each of x, y, z for a vector)";
    }

private:
    double limit_;
};

// Registers class T (a component) with its base, editor-set fields and named operations:
//
//   Class<Manager, GameDailogue>(registry, "Manager")
//       .Field("completetete", &Manager::completetete)
//       .Method("CamRotate", &Manager::CamRotate);
//
// The base must be registered first (Component needs no registration).
template <class T, class Base = Component>
class Class {
    // The static_casts in the closures below depend on this inheritance.
    static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Component, Base>);

public:
    Class(ClassRegistry& registry, std::string name) {
        const ClassInfo* base = nullptr;
        // A class directly under Component keeps a null base. Any other base is looked up by its
        // C++ type, not its name, and its absence is a logic_error because the fault lies in the
        // registering code, not in loaded data.
        if constexpr (!std::is_same_v<Base, Component>) {
            base = registry.Find(std::type_index(typeid(Base)));
            if (!base) throw std::logic_error("register the base class of " + name + " first");
        }
        // The name is moved only here, after the error message above has used it. The factory and
        // later Field and Method calls keep this address, so the ClassInfo must stay in place
        // while they are used.
        info_ = &registry.Add(
            std::make_unique<ClassInfo>(std::move(name), std::type_index(typeid(T)), base));
        // An abstract class, or one without a default constructor, gets no factory but is still
        // registered, so it can serve as a base.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            const ClassInfo* info = info_;
            info_->SetFactory([info]() -> std::unique_ptr<Component> {
                auto made = std::make_unique<T>();
                SetUp(*made, info);
                return made;
            });
        }
    }

    // C may be a base of T: the address of an inherited member has the base's type, and the
    // constraint lets it be registered under T.
    template <class M, class C>
    requires std::is_base_of_v<C, T> Class& Field(std::string name, M C::*member) {
        info_->AddField(MakeField(std::move(name), member));
        return *this;
    }

    // A field whose loaded value must pass `check` (Positive, InRange): a value that does not
    // fails the scene's load with the file, line and object path, so the behaviour never sees it.
    template <class M, class C, class Check>
    requires std::is_base_of_v<C, T> && FieldCheckFor<Check, M> Class& Field(std::string name,
                                                                             M C::*member,
                                                                             Check check) {
        // The name is copied, not moved, because the load closure needs it for its message.
        FieldInfo field = MakeField(name, member);
        // Only loading is replaced. The copy and remap closures from MakeField stay, so copying a
        // component does not run the check again.
        field.load = [member, check, name](Component& c, const json::Value& v, LoadContext& ctx) {
            // Loading works on a local that starts from the current value, and the member is
            // assigned only after the check. With Positive and a member holding 5, loading -1
            // fails while the member is still 5.
            M value = static_cast<T&>(c).*member;
            Codec<M>::Load(value, v, ctx);
            if (!check.Accepts(value)) {
                ctx.Fail(v, name + " " + check.Rule() + ", found " + json::Write(v, 0));
            }
            static_cast<T&>(c).*member = std::move(value);
        };
        info_->AddField(std::move(field));
        return *this;
    }

    template <class R, class C>
    requires std::is_base_of_v<C, T> Class& Method(std::string name, R (C::*fn)()) {
        // The argument is ignored and the method's result is dropped.
        info_->AddMethod(MethodInfo{std::move(name), ArgKind::None, [fn](Component& c, const Arg&) {
                                        (static_cast<T&>(c).*fn)();
                                    }});
        return *this;
    }

    // Reference and const are stripped to choose the ArgOf, so a method taking const std::string&
    // uses the std::string one. As above, the result is dropped.
    template <class R, class C, class A>
    requires std::is_base_of_v<C, T> Class& Method(std::string name, R (C::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        constexpr ArgKind kind = detail::ArgOf<Plain>::kind;
        // Built before the name is moved below. For the example above it reads
        // "Manager.CamRotate", which begins the ScriptError text.
        std::string label = info_->name() + "." + name;
        info_->AddMethod(MethodInfo{std::move(name), kind, [fn, label](Component& c, const Arg& a) {
                                        detail::CheckArg(a, kind, label);
                                        (static_cast<T&>(c).*fn)(detail::ArgOf<Plain>::From(a));
                                    }});
        return *this;
    }

    ClassInfo& info() { return *info_; }

private:
    // Makes the closures shared by both Field overloads; the checked one then puts its own load in
    // place.
    template <class M, class C>
    static FieldInfo MakeField(std::string name, M C::*member) {
        FieldInfo field;
        field.name = std::move(name);
        field.typeName = Codec<M>::TypeName();
        field.copy = [member](Component& to, const Component& from) {
            static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
        };
        // Only types whose codec holds references get a remap; for the others it stays unset.
        if constexpr (kCodecHasRefs<M>) {
            field.remap = [member](Component& c, const RemapTable& table) {
                Codec<M>::Remap(static_cast<T&>(c).*member, table);
            };
        }
        field.load = [member](Component& c, const json::Value& v, LoadContext& ctx) {
            Codec<M>::Load(static_cast<T&>(c).*member, v, ctx);
        };
        return field;
    }

    static void SetUp(Component& c, const ClassInfo* info);

    ClassInfo* info_;
};

template <class T, class Base>
void Class<T, Base>::SetUp(Component& c, const ClassInfo* info) {
    // The hook mask is worked out from T itself, which is known here but no longer once the object
    // is handled as a Component.
    ComponentAccess::SetUp(c, info, HookMaskOf<T>());
}

}  // namespace engine
