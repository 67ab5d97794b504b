/*
 * Registers the image component, exposes its fields to the schema and filters fill amounts set
 * from code.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_COMPONENT(Image);

// The returned subsystem is not needed; asking for it gets the widget system running.
void Image::onEnable() { world().subsystem<UiSystem>(); }

void Image::describe(Schema<Image>& s) {
    s.field("color", &Image::color).field("picture", &Image::picture).field("fillAmount", &Image::fillAmount);
}

void Image::setFillAmount(float amount) {
    if (std::isfinite(amount)) fillAmount = clamp01(amount);
}

} // namespace engine
