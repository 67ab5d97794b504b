#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A polyline through its points, its width and colour running from the start values
// at the first point to the end values at the last. Points are world positions when
// `useWorldSpace` is set, else local to the object.
class LineRenderer : public Renderer {
public:
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = kColorWhite;
    Color endColor = kColorWhite;
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin or drops points from the end; below 0 counts as 0.
    void setPositionCount(int count);
    // Out of range: nothing changes (a warning, once per renderer).
    void setPosition(int index, Vec3 position);
    // Out of range: (0, 0, 0).
    Vec3 getPosition(int index) const;
    // Replaces every point; the count follows.
    void setPositions(const std::vector<Vec3>& positions);
    const std::vector<Vec3>& positions() const { return positions_; }
    // The point in world space, whichever space it is kept in.
    Vec3 worldPosition(int index) const;

    Bounds bounds() const override;
    bool hasGeometry() const override { return positions_.size() >= 2; }

    static void describe(Schema<LineRenderer>& s);

private:
    std::vector<Vec3> positions_;
    bool warnedRange_ = false;
};

} // namespace engine
