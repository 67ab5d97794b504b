#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MessageArg.h"
#include "engine/core/SchemaContext.h"
#include "engine/time/Routine.h"

namespace engine {

using Json = nlohmann::json;

// What a field holds, in the words of a scene file's author (the component reference).
struct FieldKind {
    FieldKind() = default;
    FieldKind(std::string kindText) : text(std::move(kindText)) {}

    std::string text;               // "number", "list of reference to a Transform"
    std::vector<std::string> names; // the names an enumeration field takes
    bool reference = false;         // written "@id" (or a list of such)
};

// The kind of a field of type M: its codec's kind(), else guessed from how it writes.
template <typename M>
FieldKind fieldKindOf();

// Reads, writes and copies one declared field of an instance given as void*.
class FieldOps {
public:
    virtual ~FieldOps() = default;
    virtual void read(void* instance, const Json& value, ReadContext& ctx) const = 0;
    virtual Json write(const void* instance, WriteContext& ctx) const = 0;
    virtual void copy(void* destination, const void* source, CloneContext& ctx) const = 0;
    virtual FieldKind kind() const = 0;
};

// A by-name method: zero or one argument, plain or a routine (calling it starts it).
struct MessageEntry {
    std::string name;
    bool takesArgument = false;
    std::function<void(void* instance, const MessageArg& arg)> call;
};

// The fields and by-name methods a type declares, its base's included (base first).
// Types declare them once, in a static describe function:
//
//     void Weapon::describe(engine::Schema<Weapon>& s) {
//         s.base<Behaviour>();                       // only for a declared base
//         s.field("cooldown", &Weapon::cooldown)
//          .field("muzzle", &Weapon::muzzle)
//          .message("CLEAROBJECT", &Weapon::CLEAROBJECT);
//     }
//
// A derived type lists its base with base<B>() so the base's fields and methods are
// read, cloned and reachable through the derived type too; overrides of virtual
// methods declared by the base are reached through the base's entry.
// Lets the name tables be searched with a string_view, without building a string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

class SchemaBase {
public:
    struct Field {
        std::string name;
        std::shared_ptr<const FieldOps> ops;
    };

    // A value the dump shows beside the fields, read from the running instance; scene files
    // cannot set it and clones do not copy it (a live-particle count, say).
    struct State {
        std::string name;
        std::function<Json(const void* instance)> read;
    };

    const std::vector<Field>& fields() const { return fields_; }
    const std::vector<State>& states() const { return states_; }
    const Field* findField(std::string_view name) const;
    const MessageEntry* findMessage(std::string_view name) const;
    const std::vector<std::string>& messageNames() const { return messageOrder_; }

    // Whole-instance helpers over every field.
    void copyFields(void* destination, const void* source, CloneContext& ctx) const;
    Json writeFields(const void* instance, WriteContext& ctx) const;
    // Reads the keys of a JSON object; unknown keys fail unless listed in `skip`.
    void readFields(void* instance, const Json& object, ReadContext& ctx,
                    const std::vector<std::string_view>& skip = {}) const;
    // The message for a key that names no field: the closest field, then every field.
    std::string unknownField(std::string_view name) const;

protected:
    void addField(std::string name, std::shared_ptr<const FieldOps> ops);
    void addMessage(MessageEntry entry);
    void addState(State state) { states_.push_back(std::move(state)); }
    void inherit(const SchemaBase& base);

private:
    std::vector<Field> fields_;
    std::vector<State> states_;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> fieldIndex_;
    std::unordered_map<std::string, MessageEntry, NameHash, std::equal_to<>> messages_;
    std::vector<std::string> messageOrder_;
};

template <typename T>
struct Codec;

template <typename T>
const struct TypeInfo& typeInfoOf();

// Converts a message argument to a handler's parameter type; false if it cannot.
template <typename A>
bool convertArg(const MessageArg& arg, A& out);

template <typename T>
class Schema final : public SchemaBase {
public:
    template <typename B>
    Schema& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "base<B>() needs a base class of T");
        inherit(*typeInfoOf<B>().schema);
        return *this;
    }

    template <typename C, typename M>
    Schema& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to T or a base of T");
        addField(std::move(name), std::make_shared<MemberOps<C, M>>(member));
        return *this;
    }

    // A dump-only value: `read` gets the instance and returns anything JSON can hold.
    template <typename Read>
    Schema& state(std::string name, Read read) {
        addState({std::move(name), [read](const void* p) { return Json(read(*static_cast<const T*>(p))); }});
        return *this;
    }

    template <typename C>
    Schema& message(std::string name, void (C::*method)()) {
        addMessage({std::move(name), false, [method](void* p, const MessageArg&) {
                        (static_cast<T*>(p)->*method)();
                    }});
        return *this;
    }

    template <typename C, typename A>
    Schema& message(std::string name, void (C::*method)(A)) {
        using Arg = std::decay_t<A>;
        std::string label = name;
        addMessage({std::move(name), true, [method, label](void* p, const MessageArg& arg) {
                        Arg value{};
                        if (!convertArg(arg, value)) return reportBadArgument(label);
                        (static_cast<T*>(p)->*method)(value);
                    }});
        return *this;
    }

    // A routine by name: calling it starts the routine on the receiving behaviour.
    template <typename C>
    Schema& message(std::string name, Routine (C::*method)()) {
        addMessage({std::move(name), false, [method](void* p, const MessageArg&) {
                        T* self = static_cast<T*>(p);
                        self->startRoutine((self->*method)());
                    }});
        return *this;
    }

    template <typename C, typename A>
    Schema& message(std::string name, Routine (C::*method)(A)) {
        using Arg = std::decay_t<A>;
        std::string label = name;
        addMessage({std::move(name), true, [method, label](void* p, const MessageArg& arg) {
                        Arg value{};
                        if (!convertArg(arg, value)) return reportBadArgument(label);
                        T* self = static_cast<T*>(p);
                        self->startRoutine((self->*method)(value));
                    }});
        return *this;
    }

private:
    template <typename C, typename M>
    class MemberOps final : public FieldOps {
    public:
        explicit MemberOps(M C::*member) : member_(member) {}
        void read(void* instance, const Json& value, ReadContext& ctx) const override {
            Codec<M>::read(value, static_cast<T*>(instance)->*member_, ctx);
        }
        Json write(const void* instance, WriteContext& ctx) const override {
            return Codec<M>::write(static_cast<const T*>(instance)->*member_, ctx);
        }
        void copy(void* destination, const void* source, CloneContext& ctx) const override {
            Codec<M>::copy(static_cast<T*>(destination)->*member_, static_cast<const T*>(source)->*member_, ctx);
        }
        FieldKind kind() const override { return fieldKindOf<M>(); }

    private:
        M C::*member_;
    };

    static void reportBadArgument(const std::string& method);
};

void reportBadMessageArgument(const std::string& method);

template <typename T>
void Schema<T>::reportBadArgument(const std::string& method) {
    reportBadMessageArgument(method);
}

template <typename A>
bool convertArg(const MessageArg& arg, A& out) {
    if (std::holds_alternative<std::monostate>(arg)) return true; // no argument: the default value
    if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return out = *b, true;
        if (auto* i = std::get_if<int>(&arg)) return out = *i != 0, true;
    } else if constexpr (std::is_enum_v<A>) {
        if (auto* i = std::get_if<int>(&arg)) return out = static_cast<A>(*i), true;
    } else if constexpr (std::is_integral_v<A>) {
        if (auto* i = std::get_if<int>(&arg)) return out = static_cast<A>(*i), true;
        if (auto* f = std::get_if<float>(&arg)) return out = static_cast<A>(*f), true;
        if (auto* b = std::get_if<bool>(&arg)) return out = static_cast<A>(*b), true;
    } else if constexpr (std::is_floating_point_v<A>) {
        if (auto* f = std::get_if<float>(&arg)) return out = static_cast<A>(*f), true;
        if (auto* i = std::get_if<int>(&arg)) return out = static_cast<A>(*i), true;
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return out = *s, true;
    } else if constexpr (std::is_same_v<A, Vec2>) {
        if (auto* v = std::get_if<Vec2>(&arg)) return out = *v, true;
        if (auto* v3 = std::get_if<Vec3>(&arg)) return out = Vec2(v3->x, v3->y), true;
    } else if constexpr (std::is_same_v<A, Vec3>) {
        if (auto* v = std::get_if<Vec3>(&arg)) return out = *v, true;
        if (auto* v2 = std::get_if<Vec2>(&arg)) return out = Vec3(v2->x, v2->y, 0.0f), true;
    } else if constexpr (std::is_same_v<A, Object*>) {
        if (auto* o = std::get_if<Object*>(&arg)) return out = *o, true;
    }
    return false;
}

} // namespace engine

#include "engine/core/FieldCodec.h"
