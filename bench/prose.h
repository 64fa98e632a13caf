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

// One paragraph of the world's scripts, `size` UTF-16 code units: words of Latin, Hebrew,
// Arabic, Chinese, Japanese and Korean, and emoji (a skin tone, a flag, one asked for by its
// selector) between them, so that runs of both directions and of fallback fonts alternate.
inline std::u16string mixedScriptParagraph(std::size_t size, unsigned seed = 7) {
    static const char16_t* const words[] = {
        u"the", u"quick", u"layout", u"\u05E9\u05DC\u05D5\u05DD", u"\u05E2\u05D5\u05DC\u05DD",
        u"\u0645\u0631\u062D\u0628\u0627", u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629", u"\u4E2D\u6587",
        u"\u65E5\u672C\u8A9E", u"\uD55C\uAD6D\uC5B4", u"\U0001F44D\U0001F3FD", u"\U0001F1EB\U0001F1F7",
        u"\u2764\uFE0F", u"123", u"and", u"text."};
    std::mt19937 rng(seed);
    std::u16string text;
    while (text.size() < size) {
        if (!text.empty()) text += u' ';
        text += words[rng() % std::size(words)];
    }
    text.resize(size);
    // Never half a character at the end.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.back() = u'x';
    return text;
}

}  // namespace vlm::bench
