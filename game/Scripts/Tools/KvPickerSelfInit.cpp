#include "game/Scripts/Tools/KvPickerSelfInit.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/UnitsCore/Picker.h"

ENGINE_COMPONENT(KvPickerSelfInit);

void KvPickerSelfInit::describe(engine::Schema<KvPickerSelfInit>& s) { s.field("picker", &KvPickerSelfInit::picker); }

void KvPickerSelfInit::onEnable() {
    // A copy made ahead of use is enabled at the template's own place for a moment before
    // the pool puts it away; started there, it could be collected by a ship standing near.
    if (KvObjectPoolManager::IsFilling()) return;
    if (!picker) picker = object().getComponent<Picker>();
    if (picker) picker->Init();
}
