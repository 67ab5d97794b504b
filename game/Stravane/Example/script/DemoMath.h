#pragma once
#include <string_view>

// Number conversions the demonstration behaviours share. Amounts and slider values are scene
// content, so a NaN or a huge value must not become undefined behaviour.
namespace Stravane::DemoMath {

// Truncation toward zero, with NaN as 0 and the result held to the 32-bit range.
int truncate(float value);
// a - b held to the 32-bit range.
int subtract(int a, int b);

} // namespace Stravane::DemoMath
