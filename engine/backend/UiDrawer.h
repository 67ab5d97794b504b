#pragma once
#include <string>

#include "engine/math/MathTypes.h"
#include "engine/math/Rect.h"

namespace engine {

class Dropdown;
class Image;
class Object;
class Painter;
class Slider;
class Text;
class TextCache;
class TextureCache;
class Toggle;
class UiSystem;
class World;

// Draws the widgets over the camera's view, in the widget system's drawing order, each from
// its rectangle and state: an image as its colour (or its material's picture) filled to its
// fill amount; a control without an image on a plain light face with a frame; a slider's track,
// filled part and knob; a toggle's box and check mark (unless it has a graphic of its own); a
// drop-down's arrow, chosen text (unless a caption shows it) and, while open, its list over
// everything else; text centred in its rectangle. A control held by a pointer is drawn
// darker, one that is not interactable paler. A panel that is opening or closing fades its
// widgets by its visibility.
class UiDrawer {
public:
    UiDrawer(TextCache& text, TextureCache& textures) : text_(text), textures_(textures) {}

    void draw(World& world, Painter& painter);

private:
    void drawWidget(Object& object, UiSystem& ui, const World& world, Painter& painter);
    void drawImage(const Image& image, const Rect& rect, float alpha, Painter& painter);
    void drawSlider(const Slider& slider, const Rect& rect, bool hasImage, float alpha, Painter& painter);
    void drawToggle(const Toggle& toggle, const Rect& rect, float alpha, Painter& painter);
    void drawArrow(const Rect& rect, float alpha, Painter& painter);
    void drawList(const Dropdown& dropdown, Painter& painter);
    void drawString(const std::string& text, int fontSize, Color color, const Rect& rect, float alpha, Painter& painter);
    static float fade(const Object& object);

    TextCache& text_;
    TextureCache& textures_;
};

} // namespace engine
