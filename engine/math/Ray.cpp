/*
 * Builds rays with a normalised direction, so getPoint moves by true length along them.
 */
#include "engine/math/Ray.h"

#include "engine/math/Vector.h"

namespace engine {

Ray::Ray(Vec3 rayOrigin, Vec3 rayDirection)
    : origin(rayOrigin), direction(normalizedOrZero(rayDirection)) {}

Vec3 Ray::getPoint(float distance) const { return origin + direction * distance; }

} // namespace engine
