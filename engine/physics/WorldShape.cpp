/*
 * Answers geometric questions about a sphere, box or capsule in world space: its bounds, nearest
 * point, overlaps, penetration, and ray and sphere casts. The factories fill the fields their kind
 * needs, and the queries choose by kind which stateless helper does the work. Rays and round
 * shapes are tested against a box in the box's own frame, where it is axis-aligned and centred on
 * the origin, and results are rotated back. Casts need a unit direction, because the sphere
 * equation leaves out the direction's length. Their output arguments carry a result only when the
 * call returns true.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

// A length tolerance; comparisons with squared lengths use kTiny * kTiny, which saves a square
// root.
constexpr float kTiny = 1e-6f;

float lengthSq(Vec3 v) { return glm::dot(v, v); }

// Expects p in the box's frame. A point inside comes back unchanged, so a zero difference from p
// means it lies in the box.
Vec3 clampToBox(Vec3 p, Vec3 h) { return glm::clamp(p, -h, h); }

Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float l2 = lengthSq(ab);
    // Avoids dividing by a zero squared length below.
    if (l2 <= kTiny * kTiny) return a;
    // The projection of p as a fraction of the segment, held to its ends: for a = (0, 0, 0), b =
    // (4, 0, 0) and p = (5, 2, 0) it is 20 / 16 = 1.25, clamped to 1, which gives b.
    float t = std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f);
    return a + ab * t;
}

// Nearest points of segments p1-q1 and p2-q2; degenerate segments are points.
void closestBetweenSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    const float eps = 1e-12f;
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = lengthSq(d1), e = lengthSq(d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= eps && e <= eps) {
        c1 = p1;
        c2 = p2;
        return;
    }
    // The first segment is a point, so s stays 0 and only the second needs a projection.
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            // Equals a * e times the squared sine of the angle between the segments, which is why
            // the parallel test below scales its tolerance by a * e.
            float denom = a * e - b * b;
            // Parallel segments: any point of the first will do as a start.
            s = denom > eps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // The best t for the chosen s. If it falls off the second segment, t is fixed at that
            // end and s must be solved again, as the old s belonged to a point outside the
            // segment.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Squared distance from segment a-b to the box [-h, h], and the segment parameter where it
// is least. The distance to a convex set is convex along a line, so a golden-section search
// finds the minimum; the ends are checked too because the minimum may be flat there.
float segmentBoxDistanceSq(Vec3 a, Vec3 b, Vec3 h, float& tBest) {
    auto f = [&](float t) {
        Vec3 p = a + (b - a) * t;
        return lengthSq(p - clampToBox(p, h));
    };
    tBest = 0.0f;
    float best = f(0.0f);
    // Zero cannot be improved on, and a segment without length has the same distance everywhere.
    if (lengthSq(b - a) <= kTiny * kTiny || best == 0.0f) return best;
    if (float atEnd = f(1.0f); atEnd < best) {
        best = atEnd;
        tBest = 1.0f;
        if (best == 0.0f) return best;
    }
    // This ratio satisfies g * g = 1 - g, so after each cut one of the two inner points falls
    // where the next round needs it, and only one new evaluation is made.
    const float g = 0.61803398875f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // Forty rounds shrink the interval to about 0.618^40, or 4e-9, finer than float can resolve
    // near 1.
    for (int i = 0; i < 40; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    float mid = 0.5f * (lo + hi);
    if (float fm = f(mid); fm < best) {
        best = fm;
        tBest = mid;
    }
    return best;
}

// Solves t * t + 2 * b * t + cc = 0 for the nearer root, with d of unit length. For a unit sphere
// at the origin and a ray from (-3, 0, 0) along +x, b = -3, cc = 8 and disc = 1, so t = 3 - 1 = 2.
bool raySphere(Vec3 c, float r, Vec3 o, Vec3 d, float maxDistance, float& t, Vec3& n) {
    Vec3 m = o - c;
    float b = glm::dot(m, d);
    float cc = lengthSq(m) - r * r;
    // Written so that NaN input fails every test.
    if (!(cc >= 0.0f)) return false; // starts inside
    if (!(b <= 0.0f)) return false;  // outside and heading away
    float disc = b * b - cc;
    if (!(disc >= 0.0f)) return false;
    // Rounding can make the root slightly negative when the origin lies on the surface; such a hit
    // counts as distance 0.
    float tt = std::max(0.0f, -b - std::sqrt(disc));
    if (!(tt <= maxDistance)) return false;
    t = tt;
    Vec3 out = o + d * tt - c;
    // With a radius near zero the hit point coincides with the centre and gives no outward
    // direction, so the normal faces back along the ray.
    n = lengthSq(out) > kTiny * kTiny ? glm::normalize(out) : -d;
    return true;
}

// Ray against the axis-aligned box [-h, h]; axis and sign name the entered face.
bool rayLocalBox(Vec3 h, Vec3 o, Vec3 d, float maxDistance, float& t, Vec3& n) {
    // Strict comparisons: an origin exactly on a face is not inside and may still hit at distance
    // 0.
    if (std::abs(o.x) < h.x && std::abs(o.y) < h.y && std::abs(o.z) < h.z) return false;
    float tmin = -kInfinity, tmax = maxDistance;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either stays between them, leaving the interval as
        // it is, or misses the box; dividing by d[i] would blow up.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        // Distances to the two planes of this axis. The ray is in the box from the latest entry to
        // the earliest exit: with h.x = 1, o.x = -3 and d.x = 1 they are 2 and 4, so x is entered
        // at 2.
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        float tn = std::min(t1, t2), tf = std::max(t1, t2);
        if (tn > tmin) {
            tmin = tn;
            axis = i;
        }
        tmax = std::min(tmax, tf);
        if (tmin > tmax) return false;
    }
    // No axis means the direction was zero on all three; a negative entry lies behind the origin.
    if (axis < 0 || tmin < 0.0f) return false;
    t = tmin;
    n = kVec3Zero;
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// Takes the earliest hit among the side wall and the two end spheres. An origin inside the capsule
// is rejected first, since the separate parts could otherwise report a surface in its interior.
bool rayCapsule(Vec3 a, Vec3 b, float r, Vec3 o, Vec3 d, float maxDistance, float& t, Vec3& n) {
    Vec3 ab = b - a;
    float len = std::sqrt(lengthSq(ab));
    if (len <= kTiny) return raySphere(a, r, o, d, maxDistance, t, n);
    if (lengthSq(o - closestOnSegment(o, a, b)) < r * r) return false;
    float best = kInfinity;
    Vec3 u = ab / len;
    Vec3 m = o - a;
    float md = glm::dot(m, u), dd = glm::dot(d, u);
    // Removing the parts along the axis leaves a circle problem in the plane across it, with the
    // quadratic qa * t * t + 2 * qb * t + qc = 0.
    Vec3 mp = m - u * md, dp = d - u * dd;
    float qa = lengthSq(dp), qb = glm::dot(mp, dp), qc = lengthSq(mp) - r * r;
    // The side wall, unless the origin is within the infinite cylinder (then it enters by a cap).
    if (qa > 1e-12f && qc >= 0.0f) {
        float disc = qb * qb - qa * qc;
        if (disc >= 0.0f) {
            float tt = (-qb - std::sqrt(disc)) / qa;
            if (tt >= 0.0f && tt <= maxDistance) {
                // Position of the hit along the axis; beyond 0 to len the infinite cylinder was
                // hit where the capsule has no wall.
                float s = md + tt * dd;
                if (s >= 0.0f && s <= len) {
                    best = tt;
                    Vec3 side = mp + dp * tt;
                    n = lengthSq(side) > kTiny * kTiny ? glm::normalize(side) : -d;
                }
            }
        }
    }
    for (Vec3 end : {a, b}) {
        float tc;
        Vec3 nc;
        // Passing the best distance so far as the limit lets an end sphere win only by being
        // nearer.
        if (raySphere(end, r, o, d, std::min(best, maxDistance), tc, nc) && tc < best) {
            best = tc;
            n = nc;
        }
    }
    if (best == kInfinity) return false;
    t = best;
    return true;
}

// A sphere core (point) or capsule core (segment) with its radius.
struct Core {
    Vec3 a, b;
    float r;
};

// A sphere becomes a segment with equal ends, which the segment routines treat as a point, so one
// code path serves every pair of round shapes.
Core coreOf(const WorldShape& s) {
    if (s.kind == WorldShape::Kind::Capsule) return {s.segmentA, s.segmentB, s.radius};
    return {s.center, s.center, s.radius};
}

bool roundRound(const Core& p, const Core& q, Vec3& n, float& depth) {
    Vec3 c1, c2;
    closestBetweenSegments(p.a, p.b, q.a, q.b, c1, c2);
    Vec3 v = c1 - c2;
    float d = std::sqrt(lengthSq(v));
    if (d > p.r + q.r) return false;
    depth = p.r + q.r - d;
    // Coinciding cores have no preferred side: separate upwards.
    n = d > kTiny ? v / d : kVec3Up;
    return true;
}

// Penetration of a round shape into a box; the normal points from the box to the round shape.
bool roundBox(const Core& c, const WorldShape& box, Vec3& n, float& depth) {
    // For a unit quaternion the conjugate is the inverse, so this takes world directions into the
    // box's frame.
    Quat inv = glm::conjugate(box.rotation);
    Vec3 a = inv * (c.a - box.center), b = inv * (c.b - box.center);
    const Vec3 h = box.halfExtents;
    float t;
    float distSq = segmentBoxDistanceSq(a, b, h, t);
    if (distSq > c.r * c.r) return false;
    float d = std::sqrt(distSq);
    Vec3 local;
    if (d > kTiny) {
        Vec3 p = a + (b - a) * t;
        local = (p - clampToBox(p, h)) / d;
        depth = c.r - d;
    } else {
        // The core reaches into the box: push out through the face that needs the least move.
        depth = kInfinity;
        for (int i = 0; i < 3; ++i) {
            float lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
            // Moves that bring the whole core a radius clear of the face on either side. With h =
            // 1, r = 0.5 and a point core at 0.8, up is 0.7 and down is 2.3, so it leaves through
            // the positive face.
            float up = h[i] + c.r - lo, down = h[i] + c.r + hi;
            if (up < depth) {
                depth = up;
                local = kVec3Zero;
                local[i] = 1.0f;
            }
            if (down < depth) {
                depth = down;
                local = kVec3Zero;
                local[i] = -1.0f;
            }
        }
    }
    n = box.rotation * local;
    return true;
}

// Separating-axis test of two oriented boxes, keeping the axis of least overlap.
bool boxBox(const WorldShape& p, const WorldShape& q, Vec3& n, float& depth) {
    // The matrix columns are each box's own axes in world space.
    glm::mat3 ra = glm::mat3_cast(p.rotation), rb = glm::mat3_cast(q.rotation);
    Vec3 offset = p.center - q.center;
    float best = kInfinity;
    Vec3 bestAxis = kVec3Up;
    auto test = [&](Vec3 axis, float preference) {
        float len2 = lengthSq(axis);
        if (len2 < 1e-10f) return true; // parallel edges: covered by the face axes
        axis /= std::sqrt(len2);
        // Half the length of each box's shadow on the axis; a gap between the shadows on a single
        // axis proves the boxes apart.
        float pa = 0.0f, pb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            pa += p.halfExtents[i] * std::abs(glm::dot(ra[i], axis));
            pb += q.halfExtents[i] * std::abs(glm::dot(rb[i], axis));
        }
        float dist = glm::dot(offset, axis);
        float overlap = pa + pb - std::abs(dist);
        if (overlap < 0.0f) return false;
        // Edge axes must be clearly better than a face to be chosen: face pushes are steadier.
        if (overlap + preference < best) {
            best = overlap;
            // Flipped where needed so that the normal runs from q to p.
            bestAxis = dist >= 0.0f ? axis : -axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(ra[i], 0.0f) || !test(rb[i], 0.0f)) return false;
    // Cross products of edge directions catch boxes that no face axis separates, such as two
    // meeting edge to edge.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(ra[i], rb[j]), 1e-4f)) return false;
    n = bestAxis;
    depth = best;
    return true;
}

} // namespace

WorldShape WorldShape::sphere(Vec3 center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

WorldShape WorldShape::box(Vec3 center, Quat rotation, Vec3 halfExtents) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    s.rotation = rotation;
    s.halfExtents = halfExtents;
    return s;
}

WorldShape WorldShape::capsule(Vec3 a, Vec3 b, float radius) {
    WorldShape s;
    s.kind = Kind::Capsule;
    s.center = 0.5f * (a + b);
    s.segmentA = a;
    s.segmentB = b;
    s.radius = radius;
    return s;
}

Bounds WorldShape::bounds() const {
    switch (kind) {
    case Kind::Sphere:
        return {center, Vec3(radius)};
    case Kind::Box: {
        glm::mat3 m = glm::mat3_cast(rotation);
        // Each world extent sums what the rotated half-axes contribute to it. A box with half
        // extents 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x and y.
        Vec3 e = glm::abs(m[0]) * halfExtents.x + glm::abs(m[1]) * halfExtents.y + glm::abs(m[2]) * halfExtents.z;
        return {center, e};
    }
    case Kind::Capsule:
        return Bounds::minMax(glm::min(segmentA, segmentB) - Vec3(radius), glm::max(segmentA, segmentB) + Vec3(radius));
    }
    return {};
}

// A point inside the shape is returned as it is, so callers measure distance 0 there rather than
// the distance to the surface.
Vec3 WorldShape::closestPoint(Vec3 point) const {
    switch (kind) {
    case Kind::Sphere:
    case Kind::Capsule: {
        Vec3 core = kind == Kind::Sphere ? center : closestOnSegment(point, segmentA, segmentB);
        Vec3 v = point - core;
        float d2 = lengthSq(v);
        // Also keeps the division below away from a zero length.
        if (d2 <= radius * radius) return point;
        return core + v * (radius / std::sqrt(d2));
    }
    case Kind::Box: {
        Vec3 local = glm::conjugate(rotation) * (point - center);
        Vec3 clamped = clampToBox(local, halfExtents);
        if (clamped == local) return point;
        return center + rotation * clamped;
    }
    }
    return point;
}

bool WorldShape::overlapsSphere(Vec3 sphereCenter, float sphereRadius) const {
    if (kind == Kind::Sphere) return sphereOverlapsSphere(center, radius, sphereCenter, sphereRadius);
    // Comparing squares avoids a root, and exact touching counts as overlap.
    return lengthSq(closestPoint(sphereCenter) - sphereCenter) <= sphereRadius * sphereRadius;
}

bool WorldShape::raycast(Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal) const {
    switch (kind) {
    case Kind::Sphere:
        return raySphere(center, radius, origin, direction, maxDistance, distance, normal);
    case Kind::Capsule:
        return rayCapsule(segmentA, segmentB, radius, origin, direction, maxDistance, distance, normal);
    case Kind::Box: {
        Quat inv = glm::conjugate(rotation);
        Vec3 n;
        // Rotation keeps lengths, so the distance found in the box's frame is also the world
        // distance.
        if (!rayLocalBox(halfExtents, inv * (origin - center), inv * direction, maxDistance, distance, n))
            return false;
        normal = rotation * n;
        return true;
    }
    }
    return false;
}

// Reduces the moving sphere to a ray by growing the target by the cast radius. The distance is
// then that of the sphere's centre, and the contact point must be brought back to the ungrown
// surface.
bool WorldShape::sphereCast(Vec3 origin, float castRadius, Vec3 direction, float maxDistance, float& distance,
                            Vec3& point, Vec3& normal) const {
    switch (kind) {
    case Kind::Sphere:
        if (!raySphere(center, radius + castRadius, origin, direction, maxDistance, distance, normal)) return false;
        point = center + normal * radius;
        return true;
    case Kind::Capsule:
        if (!rayCapsule(segmentA, segmentB, radius + castRadius, origin, direction, maxDistance, distance, normal))
            return false;
        // Steps from the sphere's centre at contact back along the normal by its own radius.
        point = origin + direction * distance - normal * castRadius;
        return true;
    case Kind::Box: {
        // The box grown by the cast radius is the union of three slabs and twelve edge capsules;
        // the first entry into any of them is the first touch.
        Quat inv = glm::conjugate(rotation);
        Vec3 o = inv * (origin - center), d = inv * direction;
        const Vec3 h = halfExtents;
        // A sphere already overlapping the box is no hit. This check comes first because the
        // origin may be outside one slab or capsule while inside another.
        if (lengthSq(o - clampToBox(o, h)) < castRadius * castRadius) return false;
        float best = kInfinity;
        float t;
        Vec3 n;
        for (int i = 0; i < 3; ++i) {
            // Each slab grows along one axis only; growing all three at once would give square
            // edges and corners that the sphere never reaches.
            Vec3 slab = h;
            slab[i] += castRadius;
            if (rayLocalBox(slab, o, d, std::min(best, maxDistance), t, n) && t < best) best = t;
        }
        for (int axis = 0; axis < 3; ++axis) {
            int j = (axis + 1) % 3, k = (axis + 2) % 3;
            for (float sj : {-1.0f, 1.0f})
                for (float sk : {-1.0f, 1.0f}) {
                    Vec3 a, b;
                    // The edge runs the full length of this axis, at one of four sign combinations
                    // of the other two; the capsule ends round off the corners.
                    a[axis] = -h[axis];
                    b[axis] = h[axis];
                    a[j] = b[j] = sj * h[j];
                    a[k] = b[k] = sk * h[k];
                    if (rayCapsule(a, b, castRadius, o, d, std::min(best, maxDistance), t, n) && t < best) best = t;
                }
        }
        if (best == kInfinity) return false;
        Vec3 c = o + d * best;
        Vec3 contact = clampToBox(c, h);
        Vec3 away = c - contact;
        // Taken from the nearest box point rather than from the part that was hit, so faces, edges
        // and corners share one rule. A centre lying on the box itself, as with a cast radius of
        // 0, gives the reversed direction.
        Vec3 local = lengthSq(away) > kTiny * kTiny ? glm::normalize(away) : -d;
        distance = best;
        point = center + rotation * contact;
        normal = rotation * local;
        return true;
    }
    }
    return false;
}

// The normal points from the other shape to this one: moving this shape by normal * depth
// separates the pair.
bool WorldShape::penetration(const WorldShape& other, Vec3& normal, float& depth) const {
    bool thisRound = kind != Kind::Box, otherRound = other.kind != Kind::Box;
    if (thisRound && otherRound) return roundRound(coreOf(*this), coreOf(other), normal, depth);
    if (thisRound) return roundBox(coreOf(*this), other, normal, depth);
    if (otherRound) {
        if (!roundBox(coreOf(other), *this, normal, depth)) return false;
        // The helper's normal runs from the box to the round shape, here from this to other, so it
        // is turned round to keep the same convention.
        normal = -normal;
        return true;
    }
    return boxBox(*this, other, normal, depth);
}

bool WorldShape::overlaps(const WorldShape& other) const {
    Vec3 n;
    float depth;
    return penetration(other, n, depth);
}

} // namespace engine
