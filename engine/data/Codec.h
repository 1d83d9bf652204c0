/*
 * Turns parsed JSON values into typed fields, picking the reader at compile time from the field's
 * type. Plain values are checked and stored at once, and a wrong type or range goes to
 * LoadContext::Fail. References are passed to LoadContext::ReadObjectRef with a callback that
 * writes the field, so the field must stay at its address until that has run. Remap later swaps a
 * reference for its copy when the table has one, and lists forward both steps to their elements.
 */
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/LoadContext.h"

// How each kind of editor-set field is read from scene data and carried over by instantiation.
// A codec has TypeName(), Load(field, value, context), and, for fields that hold references,
// kHasRefs = true with Remap(field, table). Engine parts add codecs for their own asset types.
namespace engine {

// Declared but not defined, so a field type without a codec fails to compile. `Enable` lets a
// specialisation cover a family of types through enable_if.
template <class T, class Enable = void>
struct Codec;

// Names for an enumeration's values, so scene data can write them as strings. Specialise with
// `static constexpr const char* names[] = {...}` in value order.
template <class E>
struct EnumNames;

namespace detail {
// Chosen when EnumNames<E> has no `names`; the specialisation below wins when that expression
// compiles.
template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::names)>> : std::true_type {};

// Callers read the matching member of `v` straight after this, so they depend on Fail not
// returning.
inline void Expect(bool ok, const json::Value& v, LoadContext& ctx, const std::string& what) {
    if (!ok) ctx.Fail(v, "expected " + what + ", found " + json::TypeName(v.type));
}

// A number as a field of type T holds it; one past T's range would become infinite.
template <class T>
T ToFloating(const json::Value& v, LoadContext& ctx) {
    // Written as a negated <= so that NaN fails as well. 1e39 is refused for a float, whose
    // largest value is about 3.4e38, but fits a double.
    if (!(std::fabs(v.number) <= static_cast<double>(std::numeric_limits<T>::max()))) {
        ctx.Fail(v, "number " + json::Write(v, 0) + " is too large for a " +
                        std::to_string(sizeof(T) * 8) + "-bit floating-point field");
    }
    return static_cast<T>(v.number);
}
}  // namespace detail

template <>
struct Codec<bool> {
    static std::string TypeName() { return "bool"; }
    static void Load(bool& f, const json::Value& v, LoadContext& ctx) {
        detail::Expect(v.IsBool(), v, ctx, "true or false");
        f = v.boolean;
    }
};

// bool counts as integral too, but has its own codec above that takes only true and false.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return "integer"; }
    static void Load(T& f, const json::Value& v, LoadContext& ctx) {
        detail::Expect(v.IsNumber(), v, ctx, "an integer");
        // T's max is not exact as a double for 64-bit T; 2^digits, one past it, always is.
        const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
        // For an 8-bit unsigned field `end` is 256: 255 passes, 256 and -1 fail, and 1.5 fails
        // because its floor is 1. The check has to come before the cast, which is undefined for a
        // value out of range.
        if (v.number != std::floor(v.number) ||
            v.number < static_cast<double>(std::numeric_limits<T>::min()) || !(v.number < end)) {
            ctx.Fail(v, "expected an integer, found " + json::Write(v, 0));
        }
        f = static_cast<T>(v.number);
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return "number"; }
    static void Load(T& f, const json::Value& v, LoadContext& ctx) {
        detail::Expect(v.IsNumber(), v, ctx, "a number");
        f = detail::ToFloating<T>(v, ctx);
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string TypeName() { return "enumeration"; }
    static void Load(E& f, const json::Value& v, LoadContext& ctx) {
        // Compiled only for enumerations with names, since `EnumNames<E>::names` doesn't exist for
        // the others.
        if constexpr (detail::HasEnumNames<E>::value) {
            if (v.IsString()) {
                int i = 0;
                // The position in `names` becomes the value, so the enumerators must count up from
                // 0 without gaps, in the same order.
                for (const char* name : EnumNames<E>::names) {
                    if (v.string == name) {
                        f = static_cast<E>(i);
                        return;
                    }
                    ++i;
                }
                std::string known;
                for (const char* name : EnumNames<E>::names)
                    known += std::string(known.empty() ? "" : ", ") + name;
                ctx.Fail(v, "unknown value \"" + v.string + "\" (one of: " + known + ")");
            }
        }
        // Numbers are accepted even when the enumeration has names; a string gets here only when
        // it has none, and is then refused.
        detail::Expect(v.IsInteger(), v, ctx, "an enumeration value");
        f = static_cast<E>(static_cast<int>(v.number));
    }
};

template <>
struct Codec<std::string> {
    static std::string TypeName() { return "string"; }
    static void Load(std::string& f, const json::Value& v, LoadContext& ctx) {
        detail::Expect(v.IsString(), v, ctx, "a string");
        f = v.string;
    }
};

namespace detail {
// Writes N consecutive floats from `out`. The vector codecs pass the address of their first
// component, so the components must lie side by side in the order they are written. When a later
// item fails, the earlier ones have already been stored.
template <int N>
void LoadNumbers(float* out, const json::Value& v, LoadContext& ctx, const char* what) {
    if (!v.IsArray() || v.items.size() != N) {
        ctx.Fail(v, std::string("expected ") + what + " (an array of " + std::to_string(N) +
                        " numbers), found " +
                        (v.IsArray() ? "an array of " + std::to_string(v.items.size())
                                     : json::TypeName(v.type)));
    }
    for (int i = 0; i < N; ++i) {
        const json::Value& item = v.items[static_cast<std::size_t>(i)];
        Expect(item.IsNumber(), item, ctx, "a number");
        out[i] = ToFloating<float>(item, ctx);
    }
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static std::string TypeName() { return "vector2"; }
    static void Load(Vec2& f, const json::Value& v, LoadContext& ctx) {
        detail::LoadNumbers<2>(&f.x, v, ctx, "a vector2");
    }
};
template <>
struct Codec<Vec3> {
    static std::string TypeName() { return "vector3"; }
    static void Load(Vec3& f, const json::Value& v, LoadContext& ctx) {
        detail::LoadNumbers<3>(&f.x, v, ctx, "a vector3");
    }
};
template <>
struct Codec<Vec4> {
    static std::string TypeName() { return "vector4"; }
    static void Load(Vec4& f, const json::Value& v, LoadContext& ctx) {
        detail::LoadNumbers<4>(&f.x, v, ctx, "a vector4");
    }
};
// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static std::string TypeName() { return "rotation"; }
    static void Load(Quat& f, const json::Value& v, LoadContext& ctx) {
        // The angles go into a temporary because the field holds a quaternion, not the three
        // numbers as written.
        Vec3 e;
        detail::LoadNumbers<3>(&e.x, v, ctx, "Euler angles");
        f = QuatFromEuler(e);
    }
};
// [r, g, b] or [r, g, b, a], each 0 to 1.
template <>
struct Codec<Color> {
    static std::string TypeName() { return "colour"; }
    static void Load(Color& f, const json::Value& v, LoadContext& ctx) {
        // Three numbers mean an opaque colour: [1, 0, 0] is stored with alpha 1. Everything else
        // takes the four-number path, so its error message asks for four.
        if (v.IsArray() && v.items.size() == 3) {
            float c[3];
            detail::LoadNumbers<3>(c, v, ctx, "a colour");
            f = Color{c[0], c[1], c[2], 1};
        } else {
            detail::LoadNumbers<4>(&f.r, v, ctx, "a colour");
        }
    }
};

template <>
struct Codec<Ref<GameObject>> {
    static constexpr bool kHasRefs = true;
    static std::string TypeName() { return "object"; }
    static void Load(Ref<GameObject>& f, const json::Value& v, LoadContext& ctx) {
        // The lambda holds the field by reference and may run after Load has returned, so the
        // field must not move before then.
        ctx.ReadObjectRef(v, [&f](GameObject* o) { f = Ref<GameObject>(o); });
    }
    static void Remap(Ref<GameObject>& f, const RemapTable& table) {
        // A reference to something outside the copied tree isn't in the table and stays as it is.
        // A dead reference is left alone too, even if its old address matches a key.
        auto it = table.find(f.Raw());
        if (it != table.end() && f.alive())
            f = Ref<GameObject>(static_cast<GameObject*>(it->second));
    }
};

template <>
struct Codec<Ref<Transform>> {
    static constexpr bool kHasRefs = true;
    static std::string TypeName() { return "transform"; }
    static void Load(Ref<Transform>& f, const json::Value& v, LoadContext& ctx) {
        // The path names an object, and its transform is taken from there; no object gives an
        // empty reference.
        ctx.ReadObjectRef(
            v, [&f](GameObject* o) { f = o ? Ref<Transform>(&o->transform()) : Ref<Transform>(); });
    }
    static void Remap(Ref<Transform>& f, const RemapTable& table) {
        auto it = table.find(f.Raw());
        if (it != table.end() && f.alive()) f = Ref<Transform>(static_cast<Transform*>(it->second));
    }
};

// A component reference is written as the path of its object; the object's first component
// of the field's class is taken.
template <class C>
struct Codec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr bool kHasRefs = true;
    static std::string TypeName() { return TypeNameOf<C>(); }
    static void Load(Ref<C>& f, const json::Value& v, LoadContext& ctx) {
        // `v` and `ctx` are held by reference for the error message, so the JSON document and the
        // context must outlive the callback, as the field must.
        ctx.ReadObjectRef(v, [&f, &v, &ctx](GameObject* o) {
            if (!o) {
                f.Reset();
                return;
            }
            C* c = o->GetComponent<C>();
            if (!c) {
                // The registry's name is preferred in the message; a class that isn't registered
                // falls back to its C++ type name.
                const ClassInfo* info = ctx.world().classes().Find(std::type_index(typeid(C)));
                ctx.Fail(v, "object \"" + o->Path() + "\" has no " + (info ? info->name() : TypeNameOf<C>()));
            }
            f = Ref<C>(c);
        });
    }
    static void Remap(Ref<C>& f, const RemapTable& table) {
        // The table is keyed by the Object base, whose address can differ from that of the derived
        // class, so the pointer is converted before the lookup.
        auto it = table.find(static_cast<const Object*>(f.Raw()));
        if (it != table.end() && f.alive()) f = Ref<C>(dynamic_cast<C*>(it->second));
    }
};

namespace detail {
// A codec that says nothing about references counts as having none, so plain codecs needn't
// declare kHasRefs.
template <class T, class = void>
struct CodecHasRefs : std::false_type {};
// Takes the constant's value, not just its presence, because List declares it even when its
// elements hold no references.
template <class T>
struct CodecHasRefs<T, std::void_t<decltype(Codec<T>::kHasRefs)>>
    : std::bool_constant<Codec<T>::kHasRefs> {};
}  // namespace detail

template <class T>
inline constexpr bool kCodecHasRefs = detail::CodecHasRefs<T>::value;

template <class T>
struct Codec<List<T>> {
    // Passed up from the element type, so a list of lists of references is remapped too.
    static constexpr bool kHasRefs = kCodecHasRefs<T>;
    static std::string TypeName() { return "list of " + Codec<T>::TypeName(); }
    static void Load(List<T>& f, const json::Value& v, LoadContext& ctx) {
        detail::Expect(v.IsArray(), v, ctx, "an array");
        // Sized once, before any element is read: deferred references keep element addresses.
        f.Clear();
        f.Resize(static_cast<int>(v.items.size()));
        for (std::size_t i = 0; i < v.items.size(); ++i)
            Codec<T>::Load(f.items()[i], v.items[i], ctx);
    }
    static void Remap(List<T>& f, const RemapTable& table) {
        // Codecs of plain elements have no Remap, so the call must be compiled out for them.
        if constexpr (kCodecHasRefs<T>) {
            for (T& item : f)
                Codec<T>::Remap(item, table);
        }
    }
};

}  // namespace engine
