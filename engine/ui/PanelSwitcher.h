#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/ui/Panel.h"

namespace engine {

// Shows one panel at a time. open(panel) closes the panel open before (its out-animation
// starts first), then opens the given one; opening the current panel again activates it
// again. closeCurrent() closes the current panel and leaves none current. The scene's
// initialPanel opens before the switcher's first frame, unless code has opened one already.
class PanelSwitcher : public Behaviour {
public:
    Ref<Panel> initialPanel;

    void open(Panel* panel);
    void closeCurrent();
    void openObject(Object* panelObject);
    Panel* current() const { return current_.get(); }

    static void describe(Schema<PanelSwitcher>& s);

protected:
    void onStart() override;

private:
    Ref<Panel> current_;
    bool used_ = false;
};

} // namespace engine
