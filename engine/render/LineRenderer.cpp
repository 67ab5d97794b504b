/*
 * Stores a line's points exactly as given and converts them only on reading, through
 * worldPosition. Switching useWorldSpace therefore reinterprets the stored points instead of
 * rewriting them. The box is worked out afresh from the points at each call.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"

namespace engine {

ENGINE_COMPONENT(LineRenderer);

void LineRenderer::describe(Schema<LineRenderer>& s) {
    s.base<Renderer>();
    s.field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("positions", &LineRenderer::positions_);
}

void LineRenderer::setPositionCount(int count) {
    // The clamp must come before the cast: a negative count turned into size_t would ask for an
    // enormous vector.
    positions_.resize(static_cast<std::size_t>(std::max(count, 0)), kVec3Zero);
}

void LineRenderer::setPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        // Beams set their points every frame; one line is enough to find the cause.
        if (!warnedRange_)
            Log::warning("LineRenderer on " + object().name() + ": point " + std::to_string(index) +
                         " is out of range (count " + std::to_string(positionCount()) + ")");
        // Nothing here clears the flag, so later bad indices on this renderer are dropped
        // silently.
        warnedRange_ = true;
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) return kVec3Zero;
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::setPositions(const std::vector<Vec3>& positions) { positions_ = positions; }

Vec3 LineRenderer::worldPosition(int index) const {
    const Vec3 p = getPosition(index);
    return useWorldSpace ? p : transform().transformPoint(p);
}

Bounds LineRenderer::bounds() const {
    // Without points the box is a zero-size one at the object, which also keeps worldPosition(0)
    // below from reading a missing point.
    if (positions_.empty()) return Bounds{transform().position(), kVec3Zero};
    // Starting from the first point keeps the origin out of the box unless the line reaches it.
    Bounds box{worldPosition(0), kVec3Zero};
    for (int i = 1; i < positionCount(); ++i) box.encapsulate(worldPosition(i));
    // The wider end sets the margin for the whole line; widths of -3 and 1 expand it by 3.
    box.expand(std::max(std::fabs(startWidth), std::fabs(endWidth)));
    return box;
}

} // namespace engine
