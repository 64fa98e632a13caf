#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace vlm::bench {

// Ordinary prose for the text benchmarks: paragraphs of 60-100 characters, `size` UTF-16 code
// units in all, the last paragraph without a break. The same seed gives the same text.
inline std::u16string prose(std::size_t size, unsigned seed = 7) {
    static const char* const words[] = {"the",   "layout", "of",      "a",      "paragraph", "keeps",
                                        "only",  "what",   "measuring", "needs", "window",    "text",
                                        "quick", "brown",  "fox",     "jumps",  "over",      "lazy",
                                        "dog",   "and",    "then",    "writes", "another",   "line."};
    std::mt19937 rng(seed);
    std::u16string text;
    std::size_t paragraphLength = 60 + rng() % 41;
    std::size_t current = 0;
    while (text.size() < size) {
        if (current >= paragraphLength) {
            text += u'\n';
            current = 0;
            paragraphLength = 60 + rng() % 41;
            continue;
        }
        if (current > 0) {
            text += u' ';
            ++current;
        }
        for (const char* w = words[rng() % std::size(words)]; *w; ++w, ++current) text += static_cast<char16_t>(*w);
    }
    text.resize(size);
    if (!text.empty() && text.back() == u'\n') text.back() = u'x';
    return text;
}

}  // namespace vlm::bench
