#pragma once
// The whole maths area in one include: types and constants, scalar, vector, rotation and colour
// helpers, rays, planes, rectangles, boxes and the random source.

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/math/Plane.h"
#include "engine/math/Random.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/math/Vector.h"
