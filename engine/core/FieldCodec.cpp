/*
 * Holds the codec helpers that need no template parameter, along with the layer mask codec. The
 * header's templates call in here to describe values in errors, test numbers, split reference
 * texts and cast handles, which lets them work with Object and Asset through plain functions.
 * Readers report a bad value through ctx.fail, which does not return.
 */
#include "engine/core/FieldCodec.h"

#include "engine/core/Asset.h"
#include "engine/core/Object.h"

namespace engine::codec {

std::string kindOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "an array of " + std::to_string(value.size());
    case Json::value_t::object: return "an object";
    default: return "another value";
    }
}

FieldKind kindOfWritten(const Json& value) {
    switch (value.type()) {
    case Json::value_t::boolean: return {"true or false"};
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return {"whole number"};
    case Json::value_t::number_float: return {"number"};
    case Json::value_t::string: return {"text"};
    case Json::value_t::array: return {"list"};
    case Json::value_t::object: return {"object"};
    default: return {"value"};
    }
}

std::string withArticle(const std::string& typeName) {
    // Goes by the first letter alone: "AudioClip" gives "an AudioClip" and an empty name gives "a
    // ".
    bool vowel = !typeName.empty() && std::string_view("AEIOUaeiou").find(typeName.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + typeName;
}

std::string indexSegment(std::size_t i) {
    std::string out(1, '[');
    out += std::to_string(i);
    out += ']';
    return out;
}

double readNumber(const Json& value, ReadContext& ctx) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        // JSON has no literal for infinity, so these two texts stand for it; other texts are
        // refused.
        const auto& s = value.get_ref<const std::string&>();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    ctx.fail("expected a number, got " + kindOf(value));
}

float readFloat(const Json& value, ReadContext& ctx) {
    float out = 0.0f;
    Codec<float>::read(value, out, ctx);
    return out;
}

std::optional<long double> wholeNumber(const Json& value) {
    // Unsigned is tested first because is_number_integer() is also true for unsigned values, and a
    // large one would turn negative as an int64.
    if (value.is_number_unsigned()) return static_cast<long double>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return static_cast<long double>(value.get<std::int64_t>());
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 3.0 passes and 3.5 does not; the finite test keeps infinity out, which equals its own
        // floor.
        if (std::isfinite(d) && d == std::floor(d)) return static_cast<long double>(d);
    }
    return std::nullopt;
}

// "@12:Transform" has its colon at 3, so the id is the 2 characters from 1, "12", and the type is
// "Transform". "@12" leaves the type empty. "@:Transform" and "@12:" return false, though the
// outputs have been written by then.
bool parseReference(const std::string& text, std::string& id, std::string& componentType) {
    if (text.size() < 2 || text[0] != '@') return false;
    auto colon = text.find(':', 1);
    id = text.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
    componentType = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    return !id.empty() && (colon == std::string::npos || !componentType.empty());
}

Object* asObject(Handled* h) { return dynamic_cast<Object*>(h); }
Asset* asAsset(Handled* h) { return dynamic_cast<Asset*>(h); }

// An asset whose type was not set also gives the empty text.
std::string assetTypeName(Handled* h) {
    Asset* asset = asAsset(h);
    return asset && asset->typeInfo() ? asset->typeName() : std::string();
}

// A component answers with its object's name; null gives an empty text.
std::string nameOf(const Handled* h) {
    if (auto* o = dynamic_cast<const Object*>(h)) return o->name();
    if (auto* c = dynamic_cast<const Component*>(h)) return c->object().name();
    if (auto* a = dynamic_cast<const Asset*>(h)) return a->name();
    return {};
}

Handled* componentOf(Object& object, const std::string& typeName) { return object.getComponent(typeName); }

} // namespace engine::codec

namespace engine {

void Codec<LayerMask>::read(const Json& v, LayerMask& out, ReadContext& ctx) {
    if (v.is_number_unsigned() || v.is_number_integer()) { // raw bits
        Codec<std::uint32_t>::read(v, out.bits, ctx);
        return;
    }
    if (!v.is_array()) ctx.fail("expected an array of layer numbers, got " + codec::kindOf(v));
    LayerMask mask;
    for (std::size_t i = 0; i < v.size(); ++i) {
        PathScope scope(ctx, codec::indexSegment(i));
        std::optional<long double> layer = codec::wholeNumber(v[i]);
        // Here 3.0 is refused although wholeNumber() takes it: the entry must be written as an
        // integer.
        if (!v[i].is_number_integer() || !layer || !isLayer(*layer))
            ctx.fail("expected a layer number from 0 to 31");
        mask.bits |= LayerMask::bit(static_cast<int>(*layer));
    }
    // Assigned only after the whole list was read, so a bad entry leaves the old mask in place.
    out = mask;
}

Json Codec<LayerMask>::write(const LayerMask& v, WriteContext&) {
    Json out = Json::array();
    // Layers come out in ascending order and once each: a mask read from [3, 1, 3] is written as
    // [1, 3].
    for (int l = 0; l < kLayerCount; ++l)
        if (v.contains(l)) out.push_back(l);
    return out;
}

} // namespace engine
