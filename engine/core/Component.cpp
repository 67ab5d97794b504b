/*
 * Answers a component's questions from its object and its type record. Both pointers start null
 * and are followed directly, so they must be set first.
 */
#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::typeName() const { return type_->name; }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }

} // namespace engine
