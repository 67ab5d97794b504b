#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/math/Rect.h"
#include "engine/ui/Control.h"
#include "engine/ui/Text.h"

namespace engine {

// A choice of one text out of `options`. `value` is the chosen index, always within the
// list (0 for an empty list). A click opens the list: one item per option, each as tall as
// the widget, stacked downward below it; while open it lies over every other widget, and
// the next click chooses the item under it (or, anywhere else, only closes the list).
// onValueChanged is raised with the new index whenever, and only when, it changes, by the
// player or by code. The optional caption shows the chosen option's text.
class Dropdown : public Control {
public:
    std::vector<std::string> options;
    Ref<Text> caption;
    Event onValueChanged;

    int value() const;
    void setValue(int index);
    void setValueWithoutNotify(int index);
    // The chosen option's text; empty for an empty list.
    std::string selectedText() const;
    // Writes the chosen option into the caption (after code has changed `options`).
    void refreshShownValue() const;

    bool expanded() const { return expanded_; }
    void show();
    void hide();
    Rect itemRect(int index) const;

    void onPointerClick(const PointerEvent& event) override;

    static void describe(Schema<Dropdown>& s);

protected:
    void onCreate() override;
    void onDisable() override;

private:
    int constrain(int index) const;
    void store(int index, bool notify);

    int value_ = 0;
    bool expanded_ = false;
};

} // namespace engine
