/*
 * Turns a running world into one line of JSON. line() prints what snapshot() gathers, snapshot()
 * hands each live root object to object(), and object() calls itself for the children, so a tree
 * comes out nested. Keys keep the order in which they are first set, since the values are
 * ordered_json. Real numbers from poses, fields and states pass through tidyReals on the way.
 */
#include "engine/io/SceneDump.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneIds.h"

namespace engine {

namespace {

using Ordered = nlohmann::ordered_json;

// Fields hold floats, and a float widened to double prints as 0.10000000149011612.
// Values that are exactly a float print in the float's shortest form instead.
void tidyReals(Ordered& value) {
    if (value.is_number_float()) {
        double d = value.get<double>();
        float f = static_cast<float>(d);
        // A value that needs more than a float's precision is left as it is, and so is NaN, which
        // equals nothing.
        if (static_cast<double>(f) != d) return;
        char text[32];
        auto result = std::to_chars(text, text + sizeof text, f);
        *result.ptr = '\0';
        // 0.1f arrives as 0.10000000149011612, is printed as 0.1 and read back as the double
        // nearest to that, which the dump then prints as 0.1.
        value = std::strtod(text, nullptr);
        return;
    }
    if (value.is_structured())
        for (auto& element : value) tidyReals(element);
}

Ordered vec3(Vec3 v) {
    Ordered out = {v.x, v.y, v.z};
    tidyReals(out);
    return out;
}

} // namespace

Ordered SceneDump::object(World& world, const Object& object) {
    WriteContext ctx;
    const SceneIds* ids = world.findSubsystem<SceneIds>();
    const std::string* id = ids ? ids->idOf(object) : nullptr;
    const Transform& t = object.transform();

    Ordered out;
    out["name"] = object.name();
    // Null rather than a missing key when there is no SceneIds subsystem or the object has no id.
    out["id"] = id ? Ordered(*id) : Ordered(nullptr);
    out["active"] = object.activeSelf();
    out["tag"] = object.tag();
    out["layer"] = object.layer();
    out["position"] = vec3(t.position());
    out["rotation"] = vec3(eulerAngles(t.rotation()));
    out["localPosition"] = vec3(t.localPosition());
    Ordered components = Ordered::array();
    for (const auto& c : object.components()) {
        if (c.get() == &t) continue; // the pose is written above
        Ordered entry;
        // As in scene files: a type with a field named "type" is named by "component".
        entry[c->typeInfo().schema->findField("type") ? "component" : "type"] = c->typeName();
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) entry["enabled"] = b->enabled();
        Ordered fields = Ordered(c->typeInfo().schema->writeFields(c.get(), ctx));
        tidyReals(fields);
        // Fields sit beside the type, not in an object of their own, so a field or state named
        // like an earlier key replaces its value.
        for (auto it = fields.begin(); it != fields.end(); ++it) entry[it.key()] = it.value();
        for (const auto& state : c->typeInfo().schema->states()) {
            Ordered value = Ordered(state.read(c.get()));
            tidyReals(value);
            entry[state.name] = std::move(value);
        }
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    Ordered children = Ordered::array();
    for (const Object* child : object.children())
        if (!child->isDestroyPending()) children.push_back(SceneDump::object(world, *child));
    out["children"] = std::move(children);
    return out;
}

Ordered SceneDump::snapshot(World& world) {
    Ordered out;
    const Clock& clock = world.clock();
    // Kept as the clock gives it, without tidyReals.
    Ordered t = clock.realtimePrecise();
    out["t"] = t;
    out["frame"] = clock.frameCount();
    out["scene"] = world.activeScene().name();
    Ordered objects = Ordered::array();
    // Children are left out here because object() reaches them through their parent; listing them
    // too would dump them twice.
    for (const Object* o : world.objects())
        if (o && !o->parent() && !o->isDestroyPending()) objects.push_back(object(world, *o));
    out["objects"] = std::move(objects);
    return out;
}

std::string SceneDump::line(World& world) {
    // Names set by code may hold broken UTF-8; replace it rather than fail the dump.
    return snapshot(world).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace engine
