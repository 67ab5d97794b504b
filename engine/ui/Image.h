#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/math/MathTypes.h"

namespace engine {

// A picture tinted by a colour. fillAmount (0 to 1) is how much of it shows, as fill bars use.
class Image : public Behaviour {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Ref<Asset> picture;
    float fillAmount = 1.0f;

    // Clamped to [0, 1]; a non-finite amount is ignored.
    void setFillAmount(float amount);

    static void describe(Schema<Image>& s);

protected:
    void onEnable() override;
};

} // namespace engine
