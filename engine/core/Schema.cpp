/*
 * Keeps the by-name tables of a described type and walks them to copy, write and read whole
 * instances. Each field's type-specific work goes through its FieldOps, which cast the void* back,
 * so an instance must be of the type the schema describes. Index entries are positions in the
 * field list, which therefore only grows or has ops replaced in place.
 */
#include "engine/core/Schema.h"

#include <algorithm>

#include "engine/core/NameSuggestion.h"
#include "engine/log/Log.h"

namespace engine {

const SchemaBase::Field* SchemaBase::findField(std::string_view name) const {
    auto it = fieldIndex_.find(name);
    return it == fieldIndex_.end() ? nullptr : &fields_[it->second];
}

const MessageEntry* SchemaBase::findMessage(std::string_view name) const {
    auto it = messages_.find(name);
    return it == messages_.end() ? nullptr : &it->second;
}

void SchemaBase::addField(std::string name, std::shared_ptr<const FieldOps> ops) {
    auto it = fieldIndex_.find(name);
    if (it != fieldIndex_.end()) {
        // The field keeps its base position, and the base schema keeps its own ops.
        fields_[it->second].ops = std::move(ops); // a derived type redeclares a base field
        return;
    }
    fieldIndex_[name] = fields_.size();
    fields_.push_back({std::move(name), std::move(ops)});
}

void SchemaBase::addMessage(MessageEntry entry) {
    if (!messages_.count(entry.name)) messageOrder_.push_back(entry.name);
    std::string name = entry.name;
    messages_[name] = std::move(entry);
}

// The later entry wins in addField and addMessage, so inheriting after the type's own declarations
// would put the base's versions back. States are appended without a check for duplicates.
void SchemaBase::inherit(const SchemaBase& base) {
    for (const auto& f : base.fields_) addField(f.name, f.ops);
    for (const auto& name : base.messageOrder_) addMessage(base.messages_.at(name));
    for (const auto& st : base.states_) addState(st);
}

void SchemaBase::copyFields(void* destination, const void* source, CloneContext& ctx) const {
    for (const auto& f : fields_) f.ops->copy(destination, source, ctx);
}

Json SchemaBase::writeFields(const void* instance, WriteContext& ctx) const {
    Json out = Json::object();
    for (const auto& f : fields_) out[f.name] = f.ops->write(instance, ctx);
    return out;
}

void SchemaBase::readFields(void* instance, const Json& object, ReadContext& ctx,
                            const std::vector<std::string_view>& skip) const {
    // Walks the JSON keys, not the fields, so a field the object leaves out keeps its current
    // value.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
        PathScope scope(ctx, it.key());
        const Field* f = findField(it.key());
        // f is dereferenced next, so this relies on fail() not returning.
        if (!f) ctx.fail(unknownField(it.key()));
        f->ops->read(instance, it.value(), ctx);
    }
}

std::string SchemaBase::unknownField(std::string_view name) const {
    std::vector<std::string_view> names;
    for (const auto& f : fields_) names.push_back(f.name);
    if (names.empty()) return "unknown field; this type has no fields";
    std::string closest = closestName(name, names);
    std::string text = closest.empty() ? "unknown field; the fields are: "
                                       : "unknown field, did you mean \"" + closest + "\"? The fields are: ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) text += ", ";
        text += names[i];
    }
    return text;
}

// Called in place of the handler, which does not run.
void reportBadMessageArgument(const std::string& method) {
    Log::error("Message " + method + " was sent an argument of the wrong type");
}

} // namespace engine
