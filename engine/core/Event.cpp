/*
 * Raises scene-bound events and moves their bindings between JSON, memory and clones. Raising
 * works through the bindings first and picks an argument for each, then sends it to an object as a
 * message or to a behaviour as a direct call; the code listeners follow with the raised value.
 * Reading fills bindings whose references are resolved later, so their storage has to stay in
 * place. Only bindings are read, written and copied.
 */
#include "engine/core/Event.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"

namespace engine {

void Event::invoke(const MessageArg& value) const {
    // Copies, so a listener that changes this event does not disturb the pass.
    auto bindings = bindings_;
    // A listener added during the pass is first called by the next invoke, and one removed during
    // it still runs in this one.
    auto listeners = listeners_;
    for (const auto& b : bindings) {
        // Looked up at its turn, so a target that an earlier listener removed is skipped.
        Handled* target = b.target.get();
        if (!target) continue;
        MessageArg objectArg;
        // Tests whether a reference was ever set, not whether it still resolves. When the object
        // is gone the method gets a null object, not the raised value.
        if (b.objectArgument.wasSet()) {
            objectArg = b.objectArgument.get(); // null once that object is gone
        }
        // The object argument wins, then the fixed one, then the raised value. A slider raising
        // 0.5 passes 0.5 to a binding without an argument, but 3 to a binding whose argument is 3.
        const MessageArg& arg = b.objectArgument.wasSet()                            ? objectArg
                                : std::holds_alternative<std::monostate>(b.argument) ? value
                                                                                     : b.argument;
        if (auto* object = dynamic_cast<Object*>(target)) {
            // Switching an object on or off is the one method every object has.
            if (b.method == "SetActive") {
                // An argument that does not convert to a bool leaves the object as it was.
                bool on = false;
                if (convertArg(arg, on)) object->setActive(on);
                continue;
            }
            object->sendMessage(b.method, arg, SendMode::RequireReceiver);
        } else if (auto* behaviour = dynamic_cast<Behaviour*>(target)) {
            if (!behaviour->call(b.method, arg))
                Log::error("Event target " + behaviour->name() + " (" + behaviour->typeName() + ") has no method " +
                           b.method);
        }
    }
    for (const auto& l : listeners) {
        // A listener whose receiver is gone is passed over but stays in the list, so
        // listenerCount() still counts it. One added without a receiver is called on each pass.
        if (l.weak && !HandleTable::alive(l.receiver)) continue;
        l.call(value);
    }
}

void Event::addListener(std::function<void(const MessageArg&)> listener, const Handled* receiver) {
    Listener l;
    l.call = std::move(listener);
    if (receiver) {
        l.receiver = receiver->handle();
        l.weak = true;
    }
    listeners_.push_back(std::move(l));
}

MessageArg messageArgFromJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return value.get<int>();
    case Json::value_t::number_float: return value.get<float>();
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::array:
        // [1, 2] becomes a Vec2 and [1, 2, 3] a Vec3. An array of another length, or with an
        // element that is not a number, gives the empty argument, which makes a binding pass the
        // raised value on.
        if (value.size() == 2 && value[0].is_number() && value[1].is_number())
            return Vec2(value[0].get<float>(), value[1].get<float>());
        if (value.size() == 3 && value[0].is_number() && value[1].is_number() && value[2].is_number())
            return Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
        return {};
    default: return {};
    }
}

Json messageArgToJson(const MessageArg& value) {
    struct Visitor {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(int i) const { return i; }
        Json operator()(float f) const { return f; }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(Vec2 v) const { return Json::array({v.x, v.y}); }
        Json operator()(Vec3 v) const { return Json::array({v.x, v.y, v.z}); }
        Json operator()(Object* o) const { return o ? Json(o->name()) : Json(nullptr); }
    };
    return std::visit(Visitor{}, value);
}

void Codec<Event>::read(const Json& v, Event& out, ReadContext& ctx) {
    if (!v.is_array()) ctx.fail("expected an array of {\"target\", \"method\", \"arg\"}, got " + codec::kindOf(v));
    Event result;
    // Sized once before the loop: growing it entry by entry would move the bindings and leave the
    // queued references pointing at freed memory.
    result.bindings_.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        PathScope scope(ctx, codec::indexSegment(i));
        const Json& entry = v[i];
        if (!entry.is_object()) ctx.fail("expected {\"target\", \"method\", \"arg\"}");
        // Unknown keys are refused, so a misspelt "args" is an error and not a binding that
        // silently lacks its argument.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg") {
                PathScope key(ctx, it.key());
                ctx.fail("unknown field");
            }
        if (!entry.contains("method") || !entry["method"].is_string()) {
            PathScope key(ctx, "method");
            ctx.fail("expected a method name");
        }
        result.bindings_[i].method = entry["method"].get<std::string>();
        if (entry.contains("arg")) {
            const Json& arg = entry["arg"];
            std::string id, type;
            // "@12" becomes an object reference, while "hello" or a lone "@" stays plain text.
            if (arg.is_string() && codec::parseReference(arg.get<std::string>(), id, type)) {
                PathScope key(ctx, "arg");
                Codec<Ref<Object>>::read(arg, result.bindings_[i].objectArgument, ctx);
            } else {
                result.bindings_[i].argument = messageArgFromJson(arg);
            }
        }
        // The target must be present but may be null; invoke() then skips the binding.
        PathScope key(ctx, "target");
        if (!entry.contains("target")) ctx.fail("expected a target \"@id\"");
        Codec<Ref<Handled>>::read(entry["target"], result.bindings_[i].target, ctx);
    }
    // The queued references point into this storage, so it moves as a whole.
    out.bindings_ = std::move(result.bindings_);
}

Json Codec<Event>::write(const Event& v, WriteContext& ctx) {
    Json out = Json::array();
    for (const auto& b : v.bindings_) {
        Json entry = {{"target", Codec<Ref<Handled>>::write(b.target, ctx)}, {"method", b.method}};
        // An empty argument writes no "arg" at all, which reads back as empty.
        if (b.objectArgument.wasSet())
            entry["arg"] = Codec<Ref<Object>>::write(b.objectArgument, ctx);
        else if (!std::holds_alternative<std::monostate>(b.argument))
            entry["arg"] = messageArgToJson(b.argument);
        out.push_back(std::move(entry));
    }
    return out;
}

void Codec<Event>::copy(Event& destination, const Event& source, CloneContext& ctx) {
    destination.bindings_.resize(source.bindings_.size());
    for (std::size_t i = 0; i < source.bindings_.size(); ++i) {
        destination.bindings_[i].method = source.bindings_[i].method;
        destination.bindings_[i].argument = source.bindings_[i].argument;
        // Both references go through their codec so that the clone context can remap them. Plain
        // assignment would leave the copy's bindings acting on the source's targets.
        Codec<Ref<Object>>::copy(destination.bindings_[i].objectArgument, source.bindings_[i].objectArgument, ctx);
        Codec<Ref<Handled>>::copy(destination.bindings_[i].target, source.bindings_[i].target, ctx);
    }
    // Code listeners belong to the instance that added them, never to a copy.
    destination.listeners_.clear();
}

} // namespace engine
