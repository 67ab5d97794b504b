/*
 * Stores the pool index as given, without checking that such a pool exists.
 */
#include "game/Scripts/ApplicationCore/ObjectID.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(ObjectID);

void ObjectID::SetID(int id) {
    ID = id;
}

int ObjectID::GetID() const {
    return ID;
}

void ObjectID::describe(engine::Schema<ObjectID>&) {}
