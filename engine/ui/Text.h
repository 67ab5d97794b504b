#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"
#include "engine/math/MathTypes.h"

namespace engine {

// A text label. With richText on, the text may carry markup (<b>, <i>, <color=...>,
// <size=...> and their closing tags); displayText() is the text without it.
class Text : public Behaviour {
public:
    std::string text;
    int fontSize = 14;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    bool richText = true;

    std::string displayText() const;

    static void describe(Schema<Text>& s);
};

} // namespace engine
