/*
 * Widgets are painted from their current state on every call, back to front in the order UiSystem
 * gives. draw() walks that order and drawWidget() layers each object: image or plain face, the
 * control's own parts, text, then a tint for held or inactive. The alpha from fade() is passed
 * down to every part of a widget, while an open drop-down list waits until the loop has ended.
 * Only borrowed caches are kept between calls, and both must outlive the drawer. Rectangles are in
 * screen units with y growing upward; text is sized in output pixels.
 */
#include "engine/backend/UiDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/Painter.h"
#include "engine/backend/TextCache.h"
#include "engine/backend/TextureCache.h"
#include "engine/backend/UiPalette.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

using namespace uiPalette;

// Scales the alpha and leaves the colour channels alone, so translucent palette entries keep their
// proportion: kHeld at 0.2 in a half-faded panel becomes 0.1.
Color faded(Color c, float alpha) { return Color(c.r, c.g, c.b, c.a * alpha); }

// A component that is switched off is treated like a missing one, so callers need a single null
// test.
template <typename T>
T* enabledOn(const Object& object) {
    T* c = object.getComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// The control on the object, if it has one that is switched on.
Control* controlOn(const Object& object) {
    for (const auto& c : object.components())
        if (auto* control = dynamic_cast<Control*>(c.get()); control && control->isActiveAndEnabled()) return control;
    return nullptr;
}

// Packs as 0xRRGGBBAA with alpha fixed at ff, since opacity is applied at drawing time. Channels
// are clamped and a non-finite one becomes 0. For example, 0.15 gives 38.25, rounded to 38, so
// kCheck packs to 0x262626ff.
std::uint32_t packRgb(Color c) {
    auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
    };
    return channel(c.r) << 24 | channel(c.g) << 16 | channel(c.b) << 8 | 0xffu;
}

} // namespace

float UiDrawer::fade(const Object& object) {
    float alpha = 1.0f;
    for (const Object* o = &object; o; o = o->parent()) {
        // Only a panel on its way in or out fades: one that is simply active shows fully,
        // whatever the switcher last did with it.
        const Panel* panel = o->getComponent<Panel>();
        if (panel && (panel->state() == PanelState::Opening || panel->state() == PanelState::Closing))
            alpha *= std::clamp(panel->visibility(), 0.0f, 1.0f);
    }
    return alpha;
}

void UiDrawer::draw(World& world, Painter& painter) {
    auto& ui = world.subsystem<UiSystem>();
    const Dropdown* open = nullptr;
    for (Object* o : ui.drawOrder()) {
        drawWidget(*o, ui, world, painter);
        // If several are expanded, the last in drawing order wins and only its list is shown.
        if (const auto* d = enabledOn<Dropdown>(*o); d && d->expanded()) open = d;
    }
    if (open) drawList(*open, painter);
}

void UiDrawer::drawWidget(Object& object, UiSystem& ui, const World& world, Painter& painter) {
    const auto* rectangle = object.getComponent<UiRect>();
    if (!rectangle) return;
    Rect rect = rectangle->screenRect();
    float alpha = fade(object);
    // Written as a negation so that a NaN alpha is skipped along with zero.
    if (!(alpha > 0.0f)) return;

    const Image* image = enabledOn<Image>(object);
    Control* control = controlOn(object);
    // A cast from a null control gives null, so objects without one fall through all three cases.
    const auto* slider = dynamic_cast<Slider*>(control);
    const auto* toggle = dynamic_cast<Toggle*>(control);
    const auto* dropdown = dynamic_cast<Dropdown*>(control);

    if (image) drawImage(*image, rect, alpha, painter);
    else if (control && !slider) {
        painter.fillRect(rect, faded(kFace, alpha));
        painter.outlineRect(rect, faded(kFrame, alpha));
    }

    if (slider) drawSlider(*slider, rect, image != nullptr, alpha, painter);
    if (toggle && !toggle->graphic) drawToggle(*toggle, rect, alpha, painter);
    if (dropdown) {
        drawArrow(rect, alpha, painter);
        if (!dropdown->caption) {
            // Leaves a square at the right end for the arrow: a 200 by 40 rectangle keeps 160 for
            // the text, at font size 20.
            Rect textArea{rect.x, rect.y, rect.width - rect.height, rect.height};
            drawString(dropdown->selectedText(), static_cast<int>(rect.height * 0.5f), kCheck, textArea, alpha, painter);
        }
    }
    if (const Text* text = enabledOn<Text>(object))
        drawString(text->displayText(), text->fontSize, text->color, rect, alpha, painter);

    if (!control) return;
    if (!control->interactable) {
        painter.fillRect(rect, faded(kInactive, alpha));
        return;
    }
    for (const PointerSample& p : world.findSubsystem<InputSystem>()->pointers()) {
        if (ui.holder(p.id) == &object) {
            painter.fillRect(rect, faded(kHeld, alpha));
            // Stops at the first match, so two pointers on one widget do not darken it twice.
            break;
        }
    }
}

void UiDrawer::drawImage(const Image& image, const Rect& rect, float alpha, Painter& painter) {
    // A fill amount that is not finite counts as full. Only the width shrinks, so the left edge
    // stays put: 200 wide at 0.25 shows 50.
    float fill = std::clamp(std::isfinite(image.fillAmount) ? image.fillAmount : 1.0f, 0.0f, 1.0f);
    Rect shown{rect.x, rect.y, rect.width * fill, rect.height};
    Color color = faded(image.color, alpha);
    const auto* material = dynamic_cast<const Material*>(image.picture.get());
    if (material) {
        if (SDL_Texture* texture = textures_.get(material->texture())) {
            painter.picture(texture, shown, color * material->color());
            return;
        }
        // A material whose picture could not be loaded still tints the plain rectangle.
        color *= material->color();
    }
    painter.fillRect(shown, color);
}

// The strip and the knob must agree on where the value lies. Right to left at 0.25 on a track from
// 0 to 200, the strip is 50 wide and starts at 150, and the knob is centred at 0.75 * 200 = 150.
// With y upward, top to bottom is the reversed vertical case and grows down from yMax.
void UiDrawer::drawSlider(const Slider& slider, const Rect& rect, bool hasImage, float alpha, Painter& painter) {
    bool horizontal = slider.direction == SliderDirection::LeftToRight || slider.direction == SliderDirection::RightToLeft;
    bool reversed = slider.direction == SliderDirection::RightToLeft || slider.direction == SliderDirection::TopToBottom;
    float f = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    float along = reversed ? 1.0f - f : f;
    float thickness = horizontal ? rect.height : rect.width;
    float band = thickness / 3.0f;
    Rect track = horizontal ? Rect{rect.x, rect.center().y - band * 0.5f, rect.width, band}
                            : Rect{rect.center().x - band * 0.5f, rect.y, band, rect.height};
    if (!hasImage) painter.fillRect(track, faded(kTrack, alpha));
    if (!slider.fill) {
        Rect part = track;
        if (horizontal) {
            part.width = track.width * f;
            if (reversed) part.x = track.xMax() - part.width;
        } else {
            part.height = track.height * f;
            if (reversed) part.y = track.yMax() - part.height;
        }
        painter.fillRect(part, faded(kFilled, alpha));
    }
    float knob = thickness * 0.8f;
    Vec2 at = horizontal ? Vec2(rect.x + rect.width * along, rect.center().y) : Vec2(rect.center().x, rect.y + rect.height * along);
    Rect handle{at.x - knob * 0.5f, at.y - knob * 0.5f, knob, knob};
    painter.fillRect(handle, faded(kKnob, alpha));
    painter.outlineRect(handle, faded(kFrame, alpha));
}

// The margin comes from the height on both axes, which puts the box at the left end. For 100 by 20
// the side is 14, the margin 3 and the check mark 8.4 across.
void UiDrawer::drawToggle(const Toggle& toggle, const Rect& rect, float alpha, Painter& painter) {
    float side = std::min(rect.width, rect.height) * 0.7f;
    float margin = (rect.height - side) * 0.5f;
    Rect box{rect.x + margin, rect.y + margin, side, side};
    painter.fillRect(box, faded(kListBack, alpha));
    painter.outlineRect(box, faded(kFrame, alpha), 2.0f);
    if (toggle.isOn()) {
        float inset = side * 0.2f;
        painter.fillRect(Rect{box.x + inset, box.y + inset, side - 2.0f * inset, side - 2.0f * inset}, faded(kCheck, alpha));
    }
}

void UiDrawer::drawArrow(const Rect& rect, float alpha, Painter& painter) {
    float size = rect.height * 0.3f;
    Vec2 c(rect.xMax() - rect.height * 0.5f, rect.center().y);
    // The tip has the lower y, so the arrow points down.
    painter.fillTriangle(c + Vec2(-size, size * 0.5f), c + Vec2(size, size * 0.5f), c + Vec2(0.0f, -size * 0.5f),
                         faded(kCheck, alpha));
}

// Painted at full opacity whatever fade the drop-down's panel has. Items take the caption's font
// size, or half their own height when there is no caption or its size is not positive.
void UiDrawer::drawList(const Dropdown& dropdown, Painter& painter) {
    int fontSize = dropdown.caption ? dropdown.caption->fontSize : 0;
    for (std::size_t i = 0; i < dropdown.options.size(); ++i) {
        Rect item = dropdown.itemRect(static_cast<int>(i));
        painter.fillRect(item, static_cast<int>(i) == dropdown.value() ? kListChosen : kListBack);
        painter.outlineRect(item, kFrame);
        drawString(dropdown.options[i], fontSize > 0 ? fontSize : static_cast<int>(item.height * 0.5f), kCheck, item, 1.0f,
                   painter);
    }
}

void UiDrawer::drawString(const std::string& text, int fontSize, Color color, const Rect& rect, float alpha,
                          Painter& painter) {
    if (text.empty() || fontSize <= 0) return;
    int pixels = static_cast<int>(std::lround(static_cast<float>(fontSize) * painter.scale()));
    // Both sizes are in output pixels, so text is rendered at its final resolution: size 20 at
    // scale 1.5 asks for 30. The minimum of 1 below matters for the wrap width, where 0 would mean
    // no wrapping.
    int wrap = static_cast<int>(std::lround(rect.width * painter.scale()));
    // The colour's alpha is applied when drawing, so a fading label keeps one texture.
    const TextCache::Entry* entry = text_.get(text, std::max(1, pixels), packRgb(color), std::max(1, wrap));
    if (!entry) return;
    painter.pictureAt(entry->texture, entry->width, entry->height, rect.center(), std::clamp(color.a, 0.0f, 1.0f) * alpha);
}

} // namespace engine
