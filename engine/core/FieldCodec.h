/*
 * Picks a Codec<T> at compile time for each field type, and lets container and record codecs hand
 * their parts on to the codecs of those parts. A list of references thus goes through the vector
 * codec down to the Ref codec. Plain values are complete when read returns. References are not:
 * their codec keeps a pointer to the field and fills it in when the ReadContext resolves the id,
 * so storage that holds references must stay where it is until then. Bad values end in ctx.fail,
 * which does not return, with PathScope marking the element being read.
 */
#pragma once
// Codecs: how each kind of field value reads from JSON, writes to JSON and is copied
// when an object tree is cloned. Included by Schema.h; add a specialisation of
// engine::Codec<T> to teach the schema a new kind of value.
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Math.h"

namespace engine {

class Object;
class Component;
class Asset;

namespace codec {
std::string kindOf(const Json& value);
// "[i]", the path segment of a list element (built without operator+ on temporaries,
// which g++ 12 misreports under -O2 as an overlapping copy).
std::string indexSegment(std::size_t i);
// A number field's value as a double ("Infinity" and "-Infinity" included).
double readNumber(const Json& value, ReadContext& ctx);
// A float field's value; out of a float's range is an error.
float readFloat(const Json& value, ReadContext& ctx);
// The value of a JSON number that is whole (3, 3.0, 1e3), else nothing.
std::optional<long double> wholeNumber(const Json& value);
// Splits "@id" / "@id:Type"; false if the text is not a reference.
bool parseReference(const std::string& text, std::string& id, std::string& componentType);
Object* asObject(Handled* h);
Asset* asAsset(Handled* h);
// The registered type name of an asset; empty for anything else.
std::string assetTypeName(Handled* h);
std::string nameOf(const Handled* h);
Handled* componentOf(Object& object, const std::string& typeName);
// A kind guessed from a written value, for codecs that do not name theirs.
FieldKind kindOfWritten(const Json& value);
// "a Transform", "an AudioClip": a registered type's name with its article.
std::string withArticle(const std::string& typeName);
} // namespace codec

// Asks the codec for its own description first. Without one, a default value is written to JSON
// and judged by its shape, so a type whose default writes as [] is called a "list". A type that
// cannot be default constructed is just a "value".
template <typename M>
FieldKind fieldKindOf() {
    if constexpr (requires { Codec<M>::kind(); }) {
        return Codec<M>::kind();
    } else if constexpr (std::is_default_constructible_v<M>) {
        M value{};
        WriteContext ctx;
        return codec::kindOfWritten(Codec<M>::write(value, ctx));
    } else {
        return {"value"};
    }
}

// An element kind inside a container: "list of " + the element's.
inline FieldKind containerKind(std::string prefix, FieldKind element) {
    // Only the text changes. An enumeration's names and the reference flag of the element stay
    // set, so a list of references still counts as a reference kind.
    element.text = std::move(prefix) + element.text;
    return element;
}

// Plain values: copied as they are.
template <typename T>
struct PlainCopy {
    // The clone context is not used, so this suits only types that hold no references to objects;
    // those need remapping.
    static void copy(T& destination, const T& source, CloneContext&) { destination = source; }
};

template <>
struct Codec<bool> : PlainCopy<bool> {
    static void read(const Json& v, bool& out, ReadContext& ctx) {
        // Strict: 0, 1 and "true" are refused.
        if (!v.is_boolean()) ctx.fail("expected true or false, got " + codec::kindOf(v));
        out = v.get<bool>();
    }
    static Json write(const bool& v, WriteContext&) { return v; }
    static FieldKind kind() { return {"true or false"}; }
};

// bool counts as integral in C++, so it is excluded here to keep it with its own codec.
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> : PlainCopy<T> {
    static void read(const Json& v, T& out, ReadContext& ctx) {
        std::optional<long double> whole = codec::wholeNumber(v);
        if (!whole) ctx.fail("expected a whole number, got " + codec::kindOf(v));
        // Each branch fetches the number in the form JSON holds it, so 64-bit values keep their
        // exact digits. Unsigned comes first, as is_number_integer() is true for it too.
        if (v.is_number_unsigned()) {
            auto n = v.get<std::uint64_t>();
            // std::in_range compares true values without sign conversion: for a std::uint8_t 300
            // is refused, and so is -1 in the signed branch below, where a plain cast would give
            // 44 and 255.
            if (!std::in_range<T>(n)) failRange(v, ctx);
            out = static_cast<T>(n);
        } else if (v.is_number_integer()) {
            auto n = v.get<std::int64_t>();
            if (!std::in_range<T>(n)) failRange(v, ctx);
            out = static_cast<T>(n);
        } else {
            // A whole number written as 3.0 or 1e3; the limits are exact in a long double.
            if (*whole < static_cast<long double>(std::numeric_limits<T>::min()) ||
                *whole > static_cast<long double>(std::numeric_limits<T>::max()))
                failRange(v, ctx);
            // The value is whole and within the limits by now, so the cast loses nothing.
            out = static_cast<T>(*whole);
        }
    }
    static Json write(const T& v, WriteContext&) { return v; }
    static FieldKind kind() { return {"whole number"}; }

private:
    [[noreturn]] static void failRange(const Json& v, ReadContext& ctx) {
        // The message names the limits of T, such as "from 0 to 255" for a std::uint8_t.
        ctx.fail("expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                 std::to_string(std::numeric_limits<T>::max()) + ", got " + v.dump());
    }
};

template <typename T>
requires std::is_floating_point_v<T>
struct Codec<T> : PlainCopy<T> {
    static void read(const Json& v, T& out, ReadContext& ctx) {
        // Read as a double first so that the range can be checked before narrowing. For a float
        // 1e39 is refused, while 0.1 is rounded to the nearest float. Infinity skips the check and
        // converts as it is.
        double d = codec::readNumber(v, ctx);
        // Beyond the type's range the conversion is undefined: an error, not a wrapped value.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            ctx.fail("expected a number within the range of a float, got " + v.dump());
        out = static_cast<T>(d);
    }
    static Json write(const T& v, WriteContext&) {
        // The JSON library dumps a non-finite number as null, so infinities are written as the
        // texts that codec::readNumber() takes back.
        if (!std::isfinite(v)) return v > 0 ? "Infinity" : (v < 0 ? "-Infinity" : "NaN");
        return v;
    }
    static FieldKind kind() { return {"number"}; }
};

template <>
struct Codec<std::string> : PlainCopy<std::string> {
    static void read(const Json& v, std::string& out, ReadContext& ctx) {
        // Numbers are not turned into text: 5 is refused where "5" is meant.
        if (!v.is_string()) ctx.fail("expected a text, got " + codec::kindOf(v));
        out = v.get<std::string>();
    }
    static Json write(const std::string& v, WriteContext&) { return v; }
    static FieldKind kind() { return {"text"}; }
};

// Vectors and colours: arrays of numbers. A colour may leave out alpha (1).
template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> : PlainCopy<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void read(const Json& v, V& out, ReadContext& ctx) {
        // Three numbers are enough only when N is 4; a Vec3 still needs exactly three and a Vec2
        // exactly two.
        bool alphaOptional = N == 4 && v.is_array() && v.size() == 3;
        if (!v.is_array() || (v.size() != static_cast<std::size_t>(N) && !alphaOptional))
            ctx.fail("expected an array of " + std::to_string(N) + " numbers, got " + codec::kindOf(v));
        // Starting from ones is what supplies the missing alpha: [0.2, 0.4, 0.6] becomes (0.2,
        // 0.4, 0.6, 1). The result is assigned at the end, so a bad element leaves the field
        // unchanged.
        V result(1.0f);
        for (std::size_t i = 0; i < v.size(); ++i) {
            PathScope scope(ctx, codec::indexSegment(i));
            result[static_cast<glm::length_t>(i)] = codec::readFloat(v[i], ctx);
        }
        out = result;
    }
    static Json write(const V& v, WriteContext&) {
        Json out = Json::array();
        for (glm::length_t i = 0; i < N; ++i) out.push_back(v[i]);
        return out;
    }
    static FieldKind kind() {
        if constexpr (N == 2) return {"2 numbers [x, y]"};
        else if constexpr (N == 3) return {"3 numbers [x, y, z]"};
        else if constexpr (N == 4) return {"4 numbers [x, y, z, w], or a colour [r, g, b] or [r, g, b, a]"};
        else return {std::to_string(N) + " numbers"};
    }
};

// Rotations: Euler angles in degrees.
template <>
struct Codec<Quat> : PlainCopy<Quat> {
    // Goes through the Vec3 codec, so the shape and range errors are the same as for three plain
    // numbers.
    static void read(const Json& v, Quat& out, ReadContext& ctx) {
        Vec3 angles;
        Codec<Vec3>::read(v, angles, ctx);
        out = euler(angles);
    }
    static Json write(const Quat& q, WriteContext& ctx) { return Codec<Vec3>::write(eulerAngles(q), ctx); }
    static FieldKind kind() { return {"rotation: Euler angles in degrees [x, y, z]"}; }
};

// Takes a declared name or the number of a declared value. With A = 0 and B = 3, "B" and 3 both
// give B, while 1 is refused because no name has it.
template <EngineEnum E>
struct Codec<E> : PlainCopy<E> {
    static void read(const Json& v, E& out, ReadContext& ctx) {
        const EnumInfo& info = enumInfo<E>();
        if (v.is_string()) {
            if (auto value = info.valueOf(v.get<std::string>())) {
                out = static_cast<E>(*value);
                return;
            }
            // The text may hold invalid UTF-8, on which a plain dump() throws; the replace handler
            // swaps the bad bytes so that the real error gets reported.
            ctx.fail("unknown name " + Json(v).dump(-1, ' ', false, Json::error_handler_t::replace) +
                     ", expected one of " + info.namesList());
        }
        // Parsed JSON stores non-negative integers as unsigned, so this branch serves negative
        // values and signed ones set by code. The unsigned test matters: 18446744073709551615 read
        // as an int64 is -1, which could match a declared value.
        if (v.is_number_integer() && std::in_range<int>(v.get<std::int64_t>()) && !v.is_number_unsigned() &&
            info.nameOf(v.get<int>())) {
            out = static_cast<E>(v.get<int>());
            return;
        }
        if (v.is_number_unsigned() && std::in_range<int>(v.get<std::uint64_t>()) && info.nameOf(v.get<int>())) {
            out = static_cast<E>(v.get<int>());
            return;
        }
        ctx.fail("expected one of " + info.namesList() + ", got " + codec::kindOf(v));
    }
    static Json write(const E& v, WriteContext&) { return enumName(v); }
    // Carries the declared names along in declaration order, next to the general description.
    static FieldKind kind() {
        FieldKind k{"enumeration"};
        for (const auto& entry : enumInfo<E>().entries()) k.names.push_back(entry.first);
        return k;
    }
};

// Rectangles: [x, y, width, height].
template <>
struct Codec<Rect> : PlainCopy<Rect> {
    static void read(const Json& v, Rect& out, ReadContext& ctx) {
        // The size is checked here because the Vec4 codec also takes three numbers and would
        // quietly fill in a height of 1.
        if (!v.is_array() || v.size() != 4) ctx.fail("expected [x, y, width, height], got " + codec::kindOf(v));
        Vec4 values;
        Codec<Vec4>::read(v, values, ctx);
        out = Rect{values.x, values.y, values.z, values.w};
    }
    static Json write(const Rect& r, WriteContext& ctx) { return Codec<Vec4>::write(Vec4(r.x, r.y, r.width, r.height), ctx); }
    static FieldKind kind() { return {"rectangle [x, y, width, height]"}; }
};

template <>
struct Codec<LayerMask> : PlainCopy<LayerMask> {
    static void read(const Json& v, LayerMask& out, ReadContext& ctx);
    static Json write(const LayerMask& v, WriteContext& ctx);
    static FieldKind kind() { return {"layer mask: a list of layer numbers 0 to 31"}; }
};

// Elements must be default constructible. T cannot be bool, since std::vector<bool> has no bool
// elements for the codec to refer to.
template <typename T>
struct Codec<std::vector<T>> {
    static void read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.is_array()) ctx.fail("expected an array, got " + codec::kindOf(v));
        // Created at full length before any element is read. Appending one by one could reallocate
        // and invalidate addresses that earlier elements had already queued.
        std::vector<T> result(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            PathScope scope(ctx, codec::indexSegment(i));
            Codec<T>::read(v[i], result[i], ctx);
        }
        // References resolve later into the elements, so the storage must not move again.
        out = std::move(result);
    }
    static Json write(const std::vector<T>& v, WriteContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(Codec<T>::write(e, ctx));
        return out;
    }
    static void copy(std::vector<T>& destination, const std::vector<T>& source, CloneContext& ctx) {
        // Shrinks as well as grows, so elements beyond the source's length are dropped. The rest
        // are copied through their codec, which lets references inside them be remapped.
        destination.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) Codec<T>::copy(destination[i], source[i], ctx);
    }
    static FieldKind kind() { return containerKind("list of ", fieldKindOf<T>()); }
};

template <typename T, std::size_t N>
struct Codec<std::array<T, N>> {
    static void read(const Json& v, std::array<T, N>& out, ReadContext& ctx) {
        if (!v.is_array() || v.size() != N)
            ctx.fail("expected an array of " + std::to_string(N) + " values, got " + codec::kindOf(v));
        // Read straight into the destination, unlike a vector. A std::array keeps its elements
        // inside itself, so moving a temporary would leave queued references pointing at the
        // temporary. The price is that a failure at [2] leaves [0] and [1] already overwritten.
        for (std::size_t i = 0; i < N; ++i) {
            PathScope scope(ctx, codec::indexSegment(i));
            Codec<T>::read(v[i], out[i], ctx);
        }
    }
    static Json write(const std::array<T, N>& v, WriteContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(Codec<T>::write(e, ctx));
        return out;
    }
    static void copy(std::array<T, N>& destination, const std::array<T, N>& source, CloneContext& ctx) {
        for (std::size_t i = 0; i < N; ++i) Codec<T>::copy(destination[i], source[i], ctx);
    }
    static FieldKind kind() { return containerKind("list of exactly " + std::to_string(N) + " of ", fieldKindOf<T>()); }
};

// References: "@id" names an object or asset, "@id:Type" a component of that object.
// A reference to a component type given as "@id" takes the object's first such component.
template <typename T>
struct Codec<Ref<T>> {
    // Null takes effect at once; an "@id" is only queued here, and the field keeps its old value
    // until the id is resolved.
    static void read(const Json& v, Ref<T>& out, ReadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        std::string id, componentType;
        if (!v.is_string() || !codec::parseReference(v.get<std::string>(), id, componentType))
            ctx.fail("expected a reference \"@id\" or null, got " + codec::kindOf(v));
        // The callback keeps this address, so the field must neither move nor be destroyed before
        // the references are resolved.
        Ref<T>* target = &out;
        // The callback returns an empty text on success, otherwise a phrase saying what was
        // expected.
        ctx.reference(id, componentType, [target](Handled* named, const std::string& type) -> std::string {
            Handled* chosen = named;
            if (Object* object = codec::asObject(named)) {
                // What "@id" means depends on T once it names an object: the object itself for
                // Object and Handled, its first T for a component type, and an error for an asset
                // type. With "@id:Type" the component is looked up by name, which only an Object
                // reference refuses outright.
                if constexpr (std::is_same_v<T, Object>) {
                    if (!type.empty()) return "a reference to an object, not to a component";
                } else if constexpr (std::is_base_of_v<Component, T>) {
                    chosen = type.empty() ? static_cast<Handled*>(object->template getComponent<T>())
                                          : codec::componentOf(*object, type);
                    if (!chosen) return "a component of this type on the object";
                } else if constexpr (std::is_same_v<T, Handled>) {
                    if (!type.empty()) chosen = codec::componentOf(*object, type);
                    if (!chosen) return "a component of this type on the object";
                } else {
                    return "a reference to an asset";
                }
            }
            // "@id:Type" on an asset names the asset's type: checked, not ignored.
            if (!codec::asObject(named) && !type.empty()) {
                std::string actual = codec::assetTypeName(named);
                if (actual != type) return "an asset of type " + type + ", not " + (actual.empty() ? "this" : actual);
            }
            // Catches what the lookups above let through, such as a component that exists under
            // the given type name but is not a T, or an asset of another class.
            T* typed = dynamic_cast<T*>(chosen);
            if (!typed) return "a reference of another kind";
            target->reset(typed);
            return {};
        });
    }
    static Json write(const Ref<T>& v, WriteContext&) {
        const T* target = v.get();
        // An unset reference and one whose target is gone both write null.
        if (!target) return nullptr;
        return codec::nameOf(target);
    }
    static void copy(Ref<T>& destination, const Ref<T>& source, CloneContext& ctx) {
        T* original = source.get();
        if (!original) {
            destination.reset();
            return;
        }
        // The context says what stands for the original in the clone. If that is null or not a T,
        // the cast gives null and the copied reference is empty.
        destination.reset(dynamic_cast<T*>(ctx.remap(original)));
    }
    static FieldKind kind() {
        FieldKind k;
        k.reference = true;
        if constexpr (std::is_same_v<T, Object>) k.text = "reference to an object \"@id\"";
        else if constexpr (std::is_same_v<T, Handled>) k.text = "reference to an object \"@id\" or a component \"@id:Type\"";
        else if constexpr (std::is_base_of_v<Component, T>)
            k.text = "reference to " + codec::withArticle(typeInfoOf<T>().name) + " \"@id\" or \"@id:Type\"";
        else k.text = "reference to " + codec::withArticle(typeInfoOf<T>().name) + " asset \"@id\"";
        return k;
    }
};

// Records: plain structs with a static describe; read as JSON objects of their fields.
template <typename R>
concept DescribedRecord = requires(Schema<R>& s) { R::describe(s); }
&&!std::is_base_of_v<Handled, R>;

// Handled types are kept out of this codec: objects, components and assets are reached through Ref
// and not stored as nested fields.
template <DescribedRecord R>
struct Codec<R> {
    static void read(const Json& v, R& out, ReadContext& ctx) {
        if (!v.is_object()) ctx.fail("expected an object of fields, got " + codec::kindOf(v));
        // Fields are read into the record itself, not into a temporary, so that a reference field
        // can queue its final address.
        typeInfoOf<R>().schema->readFields(&out, v, ctx);
    }
    static Json write(const R& v, WriteContext& ctx) { return typeInfoOf<R>().schema->writeFields(&v, ctx); }
    static void copy(R& destination, const R& source, CloneContext& ctx) {
        typeInfoOf<R>().schema->copyFields(&destination, &source, ctx);
    }
    static FieldKind kind() { return {"record " + typeInfoOf<R>().name + ": an object of its fields"}; }
};

// Records shared by reference. A clone gets its own copy of each, once.
template <DescribedRecord R>
struct Codec<std::shared_ptr<R>> {
    static void read(const Json& v, std::shared_ptr<R>& out, ReadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        // The record lives on the heap, so moving the pointer into the field leaves its address,
        // and the references queued inside it, valid. Each read makes a new record, even for equal
        // JSON.
        auto record = std::make_shared<R>();
        Codec<R>::read(v, *record, ctx);
        out = std::move(record);
    }
    static Json write(const std::shared_ptr<R>& v, WriteContext& ctx) {
        return v ? Codec<R>::write(*v, ctx) : Json(nullptr);
    }
    static void copy(std::shared_ptr<R>& destination, const std::shared_ptr<R>& source, CloneContext& ctx) {
        if (!source) {
            destination.reset();
            return;
        }
        // Keyed by the source's address. When two fields share record r, the first copy makes r2
        // and stores it, and the second finds r2 here, so the clone's fields share one record as
        // the source's do.
        auto it = ctx.sharedCopies.find(source.get());
        if (it != ctx.sharedCopies.end()) {
            destination = std::static_pointer_cast<R>(it->second);
            return;
        }
        auto record = std::make_shared<R>();
        // Registered before its fields are copied: a record that leads back to itself then finds
        // this copy and does not recurse without end.
        ctx.sharedCopies[source.get()] = record;
        Codec<R>::copy(*record, *source, ctx);
        destination = std::move(record);
    }
    static FieldKind kind() {
        return {"record " + typeInfoOf<R>().name + ": an object of its fields, or null"};
    }
};

} // namespace engine
