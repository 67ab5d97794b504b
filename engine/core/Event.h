#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/HandleTable.h"
#include "engine/core/MessageArg.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"

namespace engine {

// A scene-bound event (a button's click, a slider's change): listeners written in the
// scene file as target + method name (+ an optional fixed argument), and listeners that
// code adds. Raising it calls the scene listeners in order, then the code listeners.
// A scene listener without its own argument receives the raised value.
class Event {
public:
    struct Binding {
        Ref<Handled> target; // an object (every component that declares the method) or one component
        std::string method;
        MessageArg argument;          // empty: pass the raised value on
        Ref<Object> objectArgument{}; // an "arg" written as "@id": the object, passed at invoke time
    };

    void invoke(const MessageArg& value = {}) const;

    void addBinding(Binding binding) { bindings_.push_back(std::move(binding)); }
    const std::vector<Binding>& bindings() const { return bindings_; }

    // Code listeners; `receiver` (optional) makes the listener skipped once it is destroyed.
    void addListener(std::function<void(const MessageArg&)> listener, const Handled* receiver = nullptr);
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return bindings_.size() + listeners_.size(); }

private:
    struct Listener {
        std::function<void(const MessageArg&)> call;
        Handle receiver;
        bool weak = false;
    };
    std::vector<Binding> bindings_;
    std::vector<Listener> listeners_;
    friend struct Codec<Event>;
};

template <>
struct Codec<Event> {
    static void read(const Json& v, Event& out, ReadContext& ctx);
    static Json write(const Event& v, WriteContext& ctx);
    static void copy(Event& destination, const Event& source, CloneContext& ctx);
    static FieldKind kind() { return {"event: a list of {\"target\": \"@id\", \"method\": NAME, \"arg\": VALUE}"}; }
};

// Reads a JSON value as a message argument (numbers with a fraction as real, else whole).
MessageArg messageArgFromJson(const Json& value);
Json messageArgToJson(const MessageArg& value);

} // namespace engine
