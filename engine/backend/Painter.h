#pragma once
#include <SDL.h>

#include <array>
#include <vector>

#include "engine/backend/Letterbox.h"
#include "engine/math/MathTypes.h"
#include "engine/math/Rect.h"

namespace engine {

// Draws in screen pixels (origin at the bottom left) onto the window through the letterbox.
// Plain shapes gather into one batch of triangles, drawn when a picture or text comes in
// between or at flush(), so a screen full of particles is a handful of calls.
class Painter {
public:
    Painter(SDL_Renderer* renderer, const Letterbox& letterbox);
    ~Painter() { flush(); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    const Letterbox& letterbox() const { return letterbox_; }
    // Output pixels per screen pixel.
    float scale() const { return letterbox_.scale(); }

    void fillRect(const Rect& rect, Color color);
    // A frame inside the rectangle, `thickness` output pixels wide.
    void outlineRect(const Rect& rect, Color color, float thickness = 1.0f);
    void fillEllipse(const Rect& rect, Color color);
    void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    // A straight band from a to b, `thickness` output pixels wide.
    void line(Vec2 a, Vec2 b, Color color, float thickness = 1.0f);
    // Four screen points in order around the quad, a colour at each.
    void fillQuad(const std::array<Vec2, 4>& points, const std::array<Color, 4>& colors);
    // A texture stretched over the rectangle, tinted (multiplied) by `tint`.
    void picture(SDL_Texture* texture, const Rect& rect, Color tint, bool flipX = false, bool flipY = false);
    // A texture over four screen points in order around the quad (its bottom-left corner
    // first), tinted by `tint`.
    void pictureQuad(SDL_Texture* texture, const std::array<Vec2, 4>& points, Color tint, bool flipX = false,
                     bool flipY = false);
    // A texture at its own size in output pixels, centred on a screen point.
    void pictureAt(SDL_Texture* texture, int width, int height, Vec2 center, float alpha = 1.0f);

    void flush();

    static SDL_Color toSdl(Color color);

private:
    void vertex(Vec2 screenPoint, Color color);

    SDL_Renderer* renderer_;
    Letterbox letterbox_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace engine
