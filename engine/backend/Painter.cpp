/*
 * Turns shapes and pictures given in screen points into SDL draw calls. Plain shapes end in
 * vertex(), which maps each point through the letterbox, and wait in vertices_ and indices_ until
 * flush() sends them as one geometry call. The picture methods draw at once, so they flush first
 * to keep earlier shapes underneath. The destructor flushes too, so the renderer has to outlive
 * the painter.
 */
#include "engine/backend/Painter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
constexpr int kEllipseSegments = 32;

// Maps 0..1 to 0..255 with rounding: 0.5 gives 127.5 and so 128, while 1.7 is held at 255. NaN
// would pass through the clamp and has no integer value, so it and the infinities become 0.
Uint8 channel(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Painter::Painter(SDL_Renderer* renderer, const Letterbox& letterbox) : renderer_(renderer), letterbox_(letterbox) {}

SDL_Color Painter::toSdl(Color c) { return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

void Painter::vertex(Vec2 p, Color color) {
    Vec2 out = letterbox_.toOutput(p);
    vertices_.push_back(SDL_Vertex{SDL_FPoint{out.x, out.y}, toSdl(color), SDL_FPoint{0.0f, 0.0f}});
}

void Painter::fillQuad(const std::array<Vec2, 4>& points, const std::array<Color, 4>& colors) {
    // Indices count from the start of the shared batch, so the offset is read before the corners
    // go in. With 8 vertices waiting, the triangles are 8, 9, 10 and 8, 10, 11.
    int first = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < 4; ++i) vertex(points[i], colors[i]);
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + i);
}

void Painter::fillRect(const Rect& r, Color color) {
    // The negated comparisons drop a NaN size or alpha along with zero and negative ones.
    if (!(r.width > 0.0f) || !(r.height > 0.0f) || !(color.a > 0.0f)) return;
    fillQuad({Vec2(r.xMin(), r.yMin()), Vec2(r.xMax(), r.yMin()), Vec2(r.xMax(), r.yMax()), Vec2(r.xMin(), r.yMax())},
             {color, color, color, color});
}

void Painter::outlineRect(const Rect& r, Color color, float thickness) {
    // Capped at half of each side so opposite bars cannot overlap. On a 10 by 10 rectangle with
    // thickness 2 and scale 2, t is 1: two bars of 10 by 1, then sides of 1 by 8 between them, so
    // a translucent colour is not blended twice at the corners.
    float t = std::min({thickness / scale(), r.width * 0.5f, r.height * 0.5f});
    if (!(t > 0.0f)) return;
    fillRect(Rect{r.x, r.y, r.width, t}, color);
    fillRect(Rect{r.x, r.yMax() - t, r.width, t}, color);
    fillRect(Rect{r.x, r.y + t, t, r.height - 2.0f * t}, color);
    fillRect(Rect{r.xMax() - t, r.y + t, t, r.height - 2.0f * t}, color);
}

void Painter::fillEllipse(const Rect& r, Color color) {
    if (!(r.width > 0.0f) || !(r.height > 0.0f) || !(color.a > 0.0f)) return;
    int centre = static_cast<int>(vertices_.size());
    Vec2 c = r.center();
    Vec2 radius = r.size() * 0.5f;
    vertex(c, color);
    for (int i = 0; i < kEllipseSegments; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / kEllipseSegments;
        vertex(c + Vec2(std::cos(a) * radius.x, std::sin(a) * radius.y), color);
    }
    for (int i = 0; i < kEllipseSegments; ++i) {
        indices_.push_back(centre);
        indices_.push_back(centre + 1 + i);
        // The modulo closes the fan: for i = 31 it gives centre + 1, the first rim point.
        indices_.push_back(centre + 1 + (i + 1) % kEllipseSegments);
    }
}

void Painter::fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    if (!(color.a > 0.0f)) return;
    int first = static_cast<int>(vertices_.size());
    vertex(a, color);
    vertex(b, color);
    vertex(c, color);
    for (int i : {0, 1, 2}) indices_.push_back(first + i);
}

void Painter::line(Vec2 a, Vec2 b, Color color, float thickness) {
    Vec2 along = b - a;
    float length = glm::length(along);
    if (!(length > 0.0f)) return;
    // Dividing by length makes the perpendicular a unit vector. From (0, 0) to (10, 0) with
    // thickness 2 and scale 1, it is (0, 10) * 0.1 = (0, 1), so the band runs from y = -1 to y =
    // 1.
    Vec2 across = Vec2(-along.y, along.x) * (0.5f * thickness / scale() / length);
    fillQuad({a + across, b + across, b - across, a - across}, {color, color, color, color});
}

void Painter::picture(SDL_Texture* texture, const Rect& rect, Color tint, bool flipX, bool flipY) {
    if (!texture || !(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
    flush();
    SDL_Color t = toSdl(tint);
    SDL_SetTextureColorMod(texture, t.r, t.g, t.b);
    SDL_SetTextureAlphaMod(texture, t.a);
    Rect out = letterbox_.toOutput(rect);
    SDL_FRect dst{out.x, out.y, out.width, out.height};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Painter::pictureQuad(SDL_Texture* texture, const std::array<Vec2, 4>& points, Color tint, bool flipX,
                          bool flipY) {
    if (!texture) return;
    flush();
    float u0 = flipX ? 1.0f : 0.0f;
    float u1 = 1.0f - u0;
    float v0 = flipY ? 0.0f : 1.0f; // the picture's bottom row is v = 1
    float v1 = 1.0f - v0;
    const std::array<SDL_FPoint, 4> uv{SDL_FPoint{u0, v0}, SDL_FPoint{u1, v0}, SDL_FPoint{u1, v1}, SDL_FPoint{u0, v1}};
    std::array<SDL_Vertex, 4> corners{};
    for (std::size_t i = 0; i < 4; ++i) {
        Vec2 out = letterbox_.toOutput(points[i]);
        // SDL_RenderGeometry ignores the texture's colour and alpha mods, so the tint travels in
        // the vertices.
        corners[i] = SDL_Vertex{SDL_FPoint{out.x, out.y}, toSdl(tint), uv[i]};
    }
    const int order[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, corners.data(), 4, order, 6);
}

void Painter::pictureAt(SDL_Texture* texture, int width, int height, Vec2 center, float alpha) {
    if (!texture || width <= 0 || height <= 0) return;
    flush();
    // The mods stay on a texture between calls, so a tint set by picture() would otherwise carry
    // over.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, channel(alpha));
    Vec2 c = letterbox_.toOutput(center);
    // Whole pixels keep text crisp.
    SDL_Rect dst{static_cast<int>(std::lround(c.x - static_cast<float>(width) * 0.5f)),
                 static_cast<int>(std::lround(c.y - static_cast<float>(height) * 0.5f)), width, height};
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
}

void Painter::flush() {
    if (!indices_.empty())
        SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

} // namespace engine
