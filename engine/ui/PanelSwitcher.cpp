#include "engine/ui/PanelSwitcher.h"

#include "engine/core/TypeOf.h"
#include "engine/io/log/Log.h"

namespace engine {

ENGINE_COMPONENT(PanelSwitcher);

void PanelSwitcher::describe(Schema<PanelSwitcher>& s) {
    s.field("initialPanel", &PanelSwitcher::initialPanel).message("CloseCurrent", &PanelSwitcher::closeCurrent);
}

void PanelSwitcher::open(Panel* panel) {
    used_ = true;
    if (!panel) {
        Log::warning("PanelSwitcher on " + name() + ": no panel to open");
        return;
    }
    Panel* before = current_.get();
    current_ = panel;
    if (before && before != panel) before->close();
    panel->open();
}

void PanelSwitcher::closeCurrent() {
    used_ = true;
    Panel* before = current_.get();
    current_.reset();
    if (before) before->close();
}

void PanelSwitcher::onStart() {
    if (!used_ && initialPanel) open(initialPanel.get());
}

} // namespace engine
