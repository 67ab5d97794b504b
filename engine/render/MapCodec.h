#pragma once
// Text-keyed maps as scene values: a JSON object whose keys are the map's keys, e.g. a
// material's named colours {"_EmissionColor": [1, 0.5, 0, 1]}.
#include <map>
#include <string>

#include "engine/core/Schema.h"

namespace engine {

template <typename T, typename Compare>
struct Codec<std::map<std::string, T, Compare>> {
    using Map = std::map<std::string, T, Compare>;

    static void read(const Json& v, Map& out, ReadContext& ctx) {
        if (!v.is_object()) ctx.fail("expected an object of named values, got " + codec::kindOf(v));
        Map result;
        for (const auto& [key, value] : v.items()) {
            PathScope scope(ctx, key);
            Codec<T>::read(value, result[key], ctx);
        }
        // References resolve later into the values; std::map nodes stay where they are.
        out = std::move(result);
    }
    static Json write(const Map& v, WriteContext& ctx) {
        Json out = Json::object();
        for (const auto& [key, value] : v) out[key] = Codec<T>::write(value, ctx);
        return out;
    }
    static void copy(Map& destination, const Map& source, CloneContext& ctx) {
        destination.clear();
        for (const auto& [key, value] : source) Codec<T>::copy(destination[key], value, ctx);
    }
    static FieldKind kind() { return containerKind("named values (an object) of ", fieldKindOf<T>()); }
};

} // namespace engine
