/*
 * Reads a TextSpec from a props dictionary and lays it out. fromProps copies a base spec and
 * overwrites only the keys present. Each span gets UTF-16 text, a system font from its size and
 * weight, and its raw colour value. layOut hands one run per span to the attributed layout,
 * together with the width, line height and line limit.
 */
#include "platform/react/text_spec.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/text_encoding.h"

namespace vlm::react {

using foundation::Value;

namespace {

bool isBoldWeight(const Value& weight) {
    // Numbers are bold from 600. Text is bold if it is "bold" or if it is digits alone at 600 or
    // more: "700" is bold, while "700px" fails the end check and is not.
    if (!weight.isString()) return weight.isNumber() && weight.asNumber() >= 600;
    const std::string& w = weight.asString();
    if (w == "bold") return true;
    int number = 0;
    auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), number);
    return error == std::errc() && end == w.data() + w.size() && number >= 600;
}

double nonNegative(const Value& v, double fallback) {
    if (!v.isInt() && !v.isDouble()) return fallback;
    double d = v.asNumber();
    // Non-numbers, negatives, infinities and NaN all give the fallback.
    return std::isfinite(d) && d >= 0 ? d : fallback;
}

}  // namespace

std::shared_ptr<const appkit::Font> fontForSpan(const Value& fontSize, const Value& fontWeight) {
    double size = nonNegative(fontSize, appkit::Font::kDefaultSystemFontSize);
    // A size of exactly 0 passes nonNegative, so it is replaced by the default size here.
    if (size <= 0) size = appkit::Font::kDefaultSystemFontSize;
    return isBoldWeight(fontWeight) ? appkit::Font::boldSystemFontOfSize(size) : appkit::Font::systemFontOfSize(size);
}

TextSpec TextSpec::fromProps(const foundation::Dictionary& props) { return fromProps(props, TextSpec()); }

TextSpec TextSpec::fromProps(const foundation::Dictionary& props, const TextSpec& base) {
    TextSpec spec = base;
    if (const Value* spans = props.find("spans")) {
        // A present "spans" key replaces all spans; a value that is not an array leaves none.
        spec.spans.clear();
        if (spans->isArray()) {
            for (const auto& s : spans->asArray()) {
                // Entries that are not dictionaries are skipped; a missing or non-string text
                // gives an empty run.
                if (!s.isDict()) continue;
                const Value& text = s["text"];
                Span span;
                span.run.text = text.isString() ? foundation::utf8ToUtf16(text.asString()) : std::u16string();
                span.run.font = fontForSpan(s["fontSize"], s["fontWeight"]);
                span.color = s["color"];
                spec.spans.push_back(std::move(span));
            }
        }
    }
    if (const Value* v = props.find("lineHeight")) spec.lineHeight = nonNegative(*v, 0);
    if (const Value* v = props.find("numberOfLines")) {
        double n = nonNegative(*v, 0);
        // Values below 1, or 1e9 and above, become 0; fractions are cut off, so 2.7 gives 2.
        spec.numberOfLines = n >= 1 && n < 1e9 ? static_cast<std::size_t>(n) : 0;
    }
    if (const Value* v = props.find("textAlign")) {
        std::string a = v->isString() ? v->asString() : "";
        // Any other text, or a value that is not text, gives left alignment.
        spec.align = a == "center" ? Align::Center : a == "right" ? Align::Right : Align::Left;
    }
    return spec;
}

appkit::AttributedTextLayout TextSpec::layOut(double maxWidth) const {
    std::vector<appkit::TextRun> runs;
    runs.reserve(spans.size());
    // The runs are kept in span order, which TextLabel relies on to index its colours.
    for (const auto& s : spans) runs.push_back(s.run);
    appkit::AttributedTextLayout::Options options;
    options.maxWidth = maxWidth;
    options.lineHeight = lineHeight;
    options.maxLines = numberOfLines;
    return appkit::AttributedTextLayout::layOut(runs, options);
}

}  // namespace vlm::react
