#include "platform/appkit/text/font_fallback.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vlm::appkit {

namespace {

// Remembered answers per character are bounded; the faces themselves are few.
constexpr std::size_t kMaxRememberedCharacters = 1 << 16;

struct Registry {
    std::mutex mutex;
    bool initialised = false;
    bool available = false;
    std::unordered_map<char32_t, std::shared_ptr<const FontFace>> byCharacter[2];  // text, emoji
    // Null where a file cannot be shaped with, so it is tried once.
    std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> byFile;
    // The installed fonts in fontconfig's order of preference, for text and for emoji.
    FcFontSet* sorted[2] = {nullptr, nullptr};
};

Registry& registry() {
    // Never destroyed: faces may be in use by other threads until the process ends.
    static Registry* r = new Registry();
    return *r;
}

// Sorted once: a text of many characters no font has then costs a walk over the fonts for
// each, not a new sort.
FcFontSet* sortedFonts(Registry& r, bool emoji) {
    FcFontSet*& sorted = r.sorted[emoji ? 1 : 0];
    if (sorted) return sorted;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(emoji ? "emoji" : "sans-serif"));
    if (emoji) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    return sorted;
}

// The first font, in fontconfig's order for a sans-serif text (or for emoji), that has the
// character and can be shaped with.
std::shared_ptr<const FontFace> findFace(Registry& r, char32_t c, bool emoji) {
    FcFontSet* sorted = sortedFonts(r, emoji);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        FcPattern* font = sorted->fonts[i];
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c)) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
        auto it = r.byFile.find(key);
        if (it == r.byFile.end()) {
            std::shared_ptr<const FontFace> loaded;
            try {
                loaded = FontFace::fromFile(key.first, static_cast<unsigned>(index));
            } catch (const std::exception&) {
                // unreadable or not a font to shape with: the next one
            }
            it = r.byFile.emplace(key, std::move(loaded)).first;
        }
        if (it->second) return it->second;
    }
    return nullptr;
}

// Characters that take the face of the character before them.
bool attaches(UChar32 c) {
    if (c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)) return true;
    if (c >= 0x1F3FB && c <= 0x1F3FF) return true;  // skin tones follow their emoji
    if (c >= 0xE0020 && c <= 0xE007F) return true;  // tag characters of subdivision flags
    auto type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// Whether the emoji `c`, followed by text[next], is asked for as a picture: by the emoji
// presentation selector, a skin tone or a joiner to more emoji. Those sequences only a colour
// font shows whole, even where the main font has a plain glyph for `c`.
bool asksForEmoji(UChar32 c, std::u16string_view text, std::size_t next, std::size_t end) {
    if (!u_hasBinaryProperty(c, UCHAR_EMOJI)) return false;
    UChar32 following = text[next];
    if (U16_IS_LEAD(following) && next + 1 < end && U16_IS_TRAIL(text[next + 1]))
        following = U16_GET_SUPPLEMENTARY(following, text[next + 1]);
    if (following == 0xFE0F || following == 0x200D) return true;
    return u_hasBinaryProperty(following, UCHAR_EMOJI_MODIFIER) && u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER_BASE);
}

}  // namespace

std::shared_ptr<const FontFace> FontFallback::faceFor(char32_t c, bool emoji) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.initialised) {
        r.initialised = true;
        r.available = FcInit() == FcTrue;
    }
    if (!r.available) return nullptr;
    auto& remembered = r.byCharacter[emoji ? 1 : 0];
    if (auto it = remembered.find(c); it != remembered.end()) return it->second;
    auto face = findFace(r, c, emoji);
    if (!face && emoji) face = findFace(r, c, false);
    if (remembered.size() >= kMaxRememberedCharacters) remembered.clear();
    remembered.emplace(c, face);
    return face;
}

bool faceHasCharacter(const FontFace& face, char32_t c) {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(face.harfBuzzFont(), c, &glyph) != 0;
}

std::vector<FontRun> fontRuns(const FontFace& mainFace, std::u16string_view text, std::size_t start, std::size_t end) {
    std::vector<FontRun> runs;
    end = std::min(end, text.size());
    std::shared_ptr<const FontFace> current;
    for (std::size_t i = start; i < end;) {
        std::size_t at = i;
        UChar32 c = text[i++];
        if (U16_IS_LEAD(c) && i < end && U16_IS_TRAIL(text[i])) c = U16_GET_SUPPLEMENTARY(c, text[i++]);
        std::shared_ptr<const FontFace> fallback = current;
        if (at == start || !attaches(c)) {
            bool emoji = i < end && asksForEmoji(c, text, i, end);
            bool main = !emoji && (c < 0x20 || faceHasCharacter(mainFace, static_cast<char32_t>(c)));
            fallback = main ? nullptr : FontFallback::faceFor(static_cast<char32_t>(c), emoji);
        }
        if (runs.empty() || runs.back().fallback != fallback)
            runs.push_back(FontRun{at, i, fallback});
        else
            runs.back().end = i;
        current = std::move(fallback);
    }
    return runs;
}

}  // namespace vlm::appkit
