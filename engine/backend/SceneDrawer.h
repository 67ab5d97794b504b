#pragma once
#include <array>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Camera;
class LineRenderer;
class MeshRenderer;
class Painter;
class ParticleEmitter;
class Renderer;
class SpriteRenderer;
class TextureCache;
class World;

// Draws what the main camera sees: the logical screen cleared to its background colour, then,
// farthest first, every enabled renderer on an active object that lies in its view, as a
// flat shape of its projected box in its material's colour (boxes as rectangles, spheres as
// ellipses); sprites as their picture (or a plain quad) over their four corners; lines as
// bands of their width and colours; live particles as small squares. Without a main camera
// the screen is only cleared to black.
class SceneDrawer {
public:
    explicit SceneDrawer(TextureCache& textures) : textures_(textures) {}

    void draw(World& world, Painter& painter);

private:
    struct Item {
        float depth = 0.0f;
        Renderer* renderer = nullptr;
        ParticleEmitter* emitter = nullptr;
    };

    void drawRenderer(const Camera& camera, Renderer& renderer, Painter& painter);
    void drawSprite(const Camera& camera, SpriteRenderer& sprite, Painter& painter);
    void drawLine(const Camera& camera, const LineRenderer& line, Painter& painter);
    void drawParticles(const Camera& camera, const ParticleEmitter& emitter, Painter& painter);

    TextureCache& textures_;
    std::vector<Item> items_;
};

} // namespace engine
