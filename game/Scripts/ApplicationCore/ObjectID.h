#pragma once
#include "engine/core/Behaviour.h"

class Pool;
class KvObjectPoolManager;

// Marks an object as a pooled copy and carries the index of its pool. An object without
// one (or with ID -1) belongs to no pool.
//
// ID is not a scene field: a clone of a pooled copy starts with -1 and is not mistaken
// for a member of the original's pool. Only a pool links a copy to itself.
class ObjectID : public engine::Behaviour {
public:
    int ID = -1;

    void SetID(int id);
    int GetID() const;

    static void describe(engine::Schema<ObjectID>& s);

private:
    friend class Pool;
    friend class KvObjectPoolManager;
    bool pooled_ = false;       // set when the pool that ID names made this copy
    bool idle_ = false;         // standing in its pool's idle list
    unsigned handOutCount_ = 0; // lives so far; a timed return is meant for one of them
};
