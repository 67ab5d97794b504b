/*
 * Binds the fields of the fuzz types to names in their schemas and registers the types with the
 * engine, using a separate macro for the record, the asset and the component.
 */
#include "fuzz/FuzzTypes.h"

#include "engine/core/TypeOf.h"

namespace fuzz {

void FuzzRecord::describe(engine::Schema<FuzzRecord>& s) {
    // Each name is given by hand, so a field added to the struct stays unknown to the schema until
    // it gets a line here.
    s.field("sensitivity", &FuzzRecord::sensitivity)
        .field("calibratedAcc", &FuzzRecord::calibratedAcc)
        .field("automaticShoot", &FuzzRecord::automaticShoot)
        .field("sfx", &FuzzRecord::sfx)
        .field("music", &FuzzRecord::music)
        .field("control", &FuzzRecord::control)
        .field("highscore", &FuzzRecord::highscore)
        .field("mode", &FuzzRecord::mode)
        .field("names", &FuzzRecord::names);
}

void FuzzClip::describe(engine::Schema<FuzzClip>& s) { s.field("length", &FuzzClip::length); }

void FuzzProbe::describe(engine::Schema<FuzzProbe>& s) {
    // Covers plain numbers, text, vectors, an enum, a mask, nested containers, references and an
    // event; record and shared bind the same type, once by value and once through a shared
    // pointer.
    s.field("flag", &FuzzProbe::flag)
        .field("count", &FuzzProbe::count)
        .field("small", &FuzzProbe::small)
        .field("speed", &FuzzProbe::speed)
        .field("precise", &FuzzProbe::precise)
        .field("label", &FuzzProbe::label)
        .field("v2", &FuzzProbe::v2)
        .field("v4", &FuzzProbe::v4)
        .field("facing", &FuzzProbe::facing)
        .field("mode", &FuzzProbe::mode)
        .field("mask", &FuzzProbe::mask)
        .field("grid", &FuzzProbe::grid)
        .field("triple", &FuzzProbe::triple)
        .field("record", &FuzzProbe::record)
        .field("shared", &FuzzProbe::shared)
        .field("target", &FuzzProbe::target)
        .field("mount", &FuzzProbe::mount)
        .field("peer", &FuzzProbe::peer)
        .field("clip", &FuzzProbe::clip)
        .field("list", &FuzzProbe::list)
        .field("onHit", &FuzzProbe::onHit)
        .message("Ping", &FuzzProbe::Ping);
}

ENGINE_RECORD(FuzzRecord);
ENGINE_ASSET(FuzzClip);
ENGINE_COMPONENT(FuzzProbe);

} // namespace fuzz
