#pragma once

#include <memory>
#include <vector>

#include "platform/appkit/text/attributed_text_layout.h"
#include "platform/foundation/value.h"

namespace vlm::react {

// What a "Text" view shows and what measuring a text is given: spans (text, fontSize,
// fontWeight, color), lineHeight, numberOfLines and textAlign. Values of the wrong kind take
// the defaults. Reading one touches no UI object, so the JavaScript thread measures with it.
struct TextSpec {
    enum class Align { Left, Center, Right };
    struct Span {
        appkit::TextRun run;
        foundation::Value color;  // as the style gave it; null: the label colour
    };
    std::vector<Span> spans;
    double lineHeight = 0;
    std::size_t numberOfLines = 0;
    Align align = Align::Left;

    // Reads the properties a Text view or a measurement is given; absent keys keep `base`'s
    // (the defaults without one).
    static TextSpec fromProps(const foundation::Dictionary& props);
    static TextSpec fromProps(const foundation::Dictionary& props, const TextSpec& base);

    appkit::AttributedTextLayout layOut(double maxWidth) const;
};

// The font of a span: the system font at the size (13 when absent or not a positive number),
// bold from weight 600 or "bold".
std::shared_ptr<const appkit::Font> fontForSpan(const foundation::Value& fontSize, const foundation::Value& fontWeight);

}  // namespace vlm::react
