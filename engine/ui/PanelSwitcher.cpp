/*
 * Keeps one current panel and moves between panels by closing the old one and opening the new.
 * Code and scene messages end in the same open and close calls, which also mark the switcher as
 * used.
 */
#include "engine/ui/PanelSwitcher.h"

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"

namespace engine {

ENGINE_COMPONENT(PanelSwitcher);

void PanelSwitcher::describe(Schema<PanelSwitcher>& s) {
    s.field("initialPanel", &PanelSwitcher::initialPanel)
        .message("CloseCurrent", &PanelSwitcher::closeCurrent)
        .message("Open", &PanelSwitcher::openObject);
}

void PanelSwitcher::open(Panel* panel) {
    used_ = true;
    if (!panel) {
        Log::warning("PanelSwitcher on " + name() + ": no panel to open");
        return;
    }
    Panel* before = current_.get();
    // Replaced before either panel is told, so code reached from close() or open() already sees
    // the new current panel.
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
    // An earlier closeCurrent(), or an open() given null, also keeps the initial panel from
    // opening.
    if (!used_ && initialPanel) open(initialPanel.get());
}

// Scene events name the panel's object ("arg": "@panelId").
void PanelSwitcher::openObject(Object* panelObject) {
    Panel* panel = panelObject ? panelObject->getComponent<Panel>() : nullptr;
    if (!panel) {
        Log::warning("PanelSwitcher " + name() + ": Open needs an object with a Panel");
        return;
    }
    open(panel);
}

} // namespace engine
