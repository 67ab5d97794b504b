#pragma once
// Comparisons for vectors and rotations that print both sides on failure.

#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace engine::test {

inline std::string text(Vec2 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ")";
    return out.str();
}

inline std::string text(Vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

inline std::string text(Quat q) {
    std::ostringstream out;
    out << "(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
    return out.str();
}

inline ::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    const float error = glm::length(actual - expected);
    if (error <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << text(actual) << " is " << error << " from " << text(expected);
}

inline ::testing::AssertionResult near(Vec2 actual, Vec2 expected, float tolerance = 1e-5f) {
    const float error = glm::length(actual - expected);
    if (error <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << text(actual) << " is " << error << " from " << text(expected);
}

// Angle in degrees of the turn taking b to a, in double. Taken from the relative rotation rather
// than from the dot product, whose arccosine cannot resolve small angles.
inline double degreesBetween(Quat a, Quat b) {
    const glm::dquat relative = glm::conjugate(glm::dquat(b)) * glm::dquat(a);
    const double sinHalf = glm::length(glm::dvec3(relative.x, relative.y, relative.z));
    return 2.0 * std::atan2(sinHalf, std::fabs(relative.w)) * 180.0 / 3.14159265358979323846;
}

// Same orientation (q and -q are the same one) within toleranceDegrees.
inline ::testing::AssertionResult sameRotation(Quat actual, Quat expected,
                                               double toleranceDegrees = 1e-3) {
    const double degrees = degreesBetween(actual, expected);
    if (degrees <= toleranceDegrees) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << text(actual) << " is " << degrees << " degrees from " << text(expected);
}

inline ::testing::AssertionResult isUnit(Quat q, float tolerance = 1e-5f) {
    const float length = glm::length(q);
    if (std::fabs(length - 1.0f) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << text(q) << " has length " << length;
}

// a and b name the same direction in degrees (350 and -10 do).
inline ::testing::AssertionResult sameAngle(float actual, float expected,
                                            float tolerance = 1e-3f) {
    const double difference = std::remainder(static_cast<double>(actual) - expected, 360.0);
    if (std::fabs(difference) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " degrees is " << difference << " from " << expected;
}

} // namespace engine::test
