/*
 * Paints a world back to front, without a depth buffer. draw() fills the background, gathers
 * visible renderers and emitters into items_ with their camera depth, sorts them and hands each to
 * the method for its kind. Those methods project world points to the screen, skip what lies behind
 * the camera and pass flat shapes to the Painter, whose call order decides what covers what. The
 * pointers in items_ are only good for the draw that gathered them, which is why each draw with a
 * camera clears the list before filling it.
 */
#include "engine/backend/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/backend/Painter.h"
#include "engine/backend/TextureCache.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// The screen rectangle around the corners of a world box that lie in front of the camera;
// none when no corner does.
std::optional<Rect> projectBox(const Camera& camera, const Bounds& box) {
    Vec3 lo = box.min();
    Vec3 hi = box.max();
    Vec2 min(kInfinity);
    Vec2 max(-kInfinity);
    bool any = false;
    // The three low bits of i pick low or high on x, y and z, so i = 5 is (hi.x, lo.y, hi.z). A
    // corner behind the camera has no usable projection and is left out, so a box that reaches
    // past the camera gets a rectangle around its front corners only.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        Vec3 s = camera.worldToScreenPoint(corner);
        if (!(s.z > 0.0f) || !std::isfinite(s.x) || !std::isfinite(s.y)) continue;
        any = true;
        min = glm::min(min, Vec2(s));
        max = glm::max(max, Vec2(s));
    }
    if (!any) return std::nullopt;
    return Rect::minMax(min.x, min.y, max.x, max.y);
}

// How many screen pixels one world unit spans at a point, across the view.
float pixelsPerUnit(const Camera& camera, Vec3 at) {
    Vec3 a = camera.worldToScreenPoint(at);
    // A step along the camera's up axis keeps the same depth, so the projected distance is the
    // scale at that depth. A result that is not finite becomes 0, and callers then fall back on
    // their minimum size.
    Vec3 b = camera.worldToScreenPoint(at + camera.transform().up());
    float d = glm::length(Vec2(b) - Vec2(a));
    return std::isfinite(d) ? d : 0.0f;
}

Color materialColor(const Renderer& renderer) {
    const Material* m = renderer.drawnMaterial();
    // White leaves a colour unchanged when multiplied, so callers need no case for a missing
    // material.
    return m ? m->color() : kColorWhite;
}

const std::string& materialTexture(const Renderer& renderer) {
    // Static because a reference to it is returned and has to outlive the call.
    static const std::string none;
    const Material* m = renderer.drawnMaterial();
    return m ? m->texture() : none;
}

} // namespace

void SceneDrawer::draw(World& world, Painter& painter) {
    Rect screen{0.0f, 0.0f, static_cast<float>(Screen::width(world)), static_cast<float>(Screen::height(world))};
    Camera* camera = Camera::main(world);
    if (!camera) {
        painter.fillRect(screen, kColorBlack);
        return;
    }
    Color background = camera->backgroundColor;
    // A background with alpha 0 would be dropped by fillRect, and a partial one would let the
    // previous contents show through.
    background.a = 1.0f;
    painter.fillRect(screen, background);

    const auto planes = camera->frustumPlanes();
    items_.clear();
    for (Renderer* r : world.findObjectsOfType<Renderer>()) {
        if (!r->enabled() || !r->hasGeometry()) continue;
        Bounds box = r->bounds();
        if (!Camera::overlaps(planes, box)) continue;
        // One depth, taken at the box centre, stands for the whole object, so objects that cross
        // each other are not split.
        items_.push_back({camera->worldToCameraPoint(box.center).z, r, nullptr});
    }
    for (ParticleEmitter* e : world.findObjectsOfType<ParticleEmitter>()) {
        if (!e->enabled() || e->particleCount() == 0) continue;
        // Emitters skip the view test, and all particles of one sort together at the emitter's own
        // position, however far they have flown.
        items_.push_back({camera->worldToCameraPoint(e->transform().position()).z, nullptr, e});
    }
    // Farthest first, so nearer things cover them; equal depths keep creation order.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    for (const Item& item : items_) {
        if (item.renderer) drawRenderer(*camera, *item.renderer, painter);
        else drawParticles(*camera, *item.emitter, painter);
    }
}

void SceneDrawer::drawRenderer(const Camera& camera, Renderer& renderer, Painter& painter) {
    // Sprites and lines are drawn from their own points, so they have to leave before the box
    // projection below. Anything else with a texture becomes a picture over its rectangle, even a
    // sphere; the shape only counts when no texture is found.
    if (auto* sprite = dynamic_cast<SpriteRenderer*>(&renderer)) return drawSprite(camera, *sprite, painter);
    if (auto* line = dynamic_cast<LineRenderer*>(&renderer)) return drawLine(camera, *line, painter);
    auto rect = projectBox(camera, renderer.bounds());
    if (!rect) return;
    Color color = materialColor(renderer);
    if (SDL_Texture* texture = textures_.get(materialTexture(renderer))) {
        painter.picture(texture, *rect, color);
        return;
    }
    auto* mesh = dynamic_cast<MeshRenderer*>(&renderer);
    if (mesh && mesh->shape == MeshShape::Sphere) painter.fillEllipse(*rect, color);
    else painter.fillRect(*rect, color);
}

void SceneDrawer::drawSprite(const Camera& camera, SpriteRenderer& sprite, Painter& painter) {
    Vec2 half = sprite.size * 0.5f;
    // Bottom left, bottom right, top right, top left: the order pictureQuad needs to place the
    // texture upright.
    const std::array<Vec3, 4> local{Vec3(-half.x, -half.y, 0.0f), Vec3(half.x, -half.y, 0.0f),
                                    Vec3(half.x, half.y, 0.0f), Vec3(-half.x, half.y, 0.0f)};
    std::array<Vec2, 4> corners{};
    for (std::size_t i = 0; i < 4; ++i) {
        Vec3 s = camera.worldToScreenPoint(sprite.transform().transformPoint(local[i]));
        if (!(s.z > 0.0f)) return; // partly behind the camera: too close to draw as a flat picture
        corners[i] = Vec2(s);
    }
    Color color = sprite.color * materialColor(sprite);
    SDL_Texture* texture = textures_.get(sprite.sprite);
    // The sprite's own picture wins, and the material's texture is only the fallback. The colour
    // is the product of both in either case.
    if (!texture) texture = textures_.get(materialTexture(sprite));
    if (texture) painter.pictureQuad(texture, corners, color, sprite.flipX, sprite.flipY);
    else painter.fillQuad(corners, {color, color, color, color});
}

void SceneDrawer::drawLine(const Camera& camera, const LineRenderer& line, Painter& painter) {
    int n = line.positionCount();
    if (n < 2) return;
    Color tint = materialColor(line);
    float thinnest = 0.5f / painter.scale(); // half a window pixel: a line never vanishes
    std::vector<Vec3> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = line.worldPosition(i);
    for (int i = 0; i + 1 < n; ++i) {
        Vec3 a = points[static_cast<std::size_t>(i)];
        Vec3 b = points[static_cast<std::size_t>(i + 1)];
        Vec3 sa = camera.worldToScreenPoint(a);
        Vec3 sb = camera.worldToScreenPoint(b);
        // Only this segment is skipped; the rest of the line is still drawn.
        if (!(sa.z > 0.0f) || !(sb.z > 0.0f)) continue;
        Vec2 along = Vec2(sb) - Vec2(sa);
        float length = glm::length(along);
        if (!(length > kEpsilon)) continue;
        Vec2 across(-along.y / length, along.x / length);
        // The blend runs by point index, not by distance: with 3 points the segments cover 0 to
        // 0.5 and 0.5 to 1. For widths 2 to 4, the middle point is 3 units wide for both segments,
        // which is a half width of 15 pixels at 10 pixels per unit. n is at least 2 here, so the
        // divisor is never 0.
        float ta = static_cast<float>(i) / static_cast<float>(n - 1);
        float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        float ha = std::max(thinnest, 0.5f * glm::mix(line.startWidth, line.endWidth, ta) * pixelsPerUnit(camera, a));
        float hb = std::max(thinnest, 0.5f * glm::mix(line.startWidth, line.endWidth, tb) * pixelsPerUnit(camera, b));
        Color ca = glm::mix(line.startColor, line.endColor, ta) * tint;
        Color cb = glm::mix(line.startColor, line.endColor, tb) * tint;
        painter.fillQuad({Vec2(sa) + across * ha, Vec2(sb) + across * hb, Vec2(sb) - across * hb, Vec2(sa) - across * ha},
                         {ca, cb, cb, ca});
    }
}

void SceneDrawer::drawParticles(const Camera& camera, const ParticleEmitter& emitter, Painter& painter) {
    float smallest = 1.0f / painter.scale(); // at least two window pixels across
    for (const Particle& p : emitter.particles()) {
        Vec3 s = camera.worldToScreenPoint(p.position);
        if (!(s.z > 0.0f)) continue;
        // Both terms are half sizes in screen pixels. At a painter scale of 2, smallest is 0.5, so
        // the side is at least 1 screen pixel, or 2 in the window.
        float half = std::max(smallest, 0.5f * p.size * pixelsPerUnit(camera, p.position));
        painter.fillRect(Rect{s.x - half, s.y - half, 2.0f * half, 2.0f * half}, p.color);
    }
}

} // namespace engine
