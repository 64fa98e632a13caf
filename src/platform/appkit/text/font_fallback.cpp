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
    std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> byFile;
};

Registry& registry() {
    // Never destroyed: faces may be in use by other threads until the process ends.
    static Registry* r = new Registry();
    return *r;
}

// The first font in fontconfig's order for a sans-serif text that has the character.
std::shared_ptr<const FontFace> findFace(Registry& r, char32_t c, bool emoji) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(emoji ? "emoji" : "sans-serif"));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    if (emoji) FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::shared_ptr<const FontFace> found;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        FcPattern* font = sorted->fonts[i];
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c)) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
        if (auto it = r.byFile.find(key); it != r.byFile.end()) {
            found = it->second;
            continue;
        }
        try {
            found = FontFace::fromFile(key.first, static_cast<unsigned>(index));
        } catch (const std::exception&) {
            continue;  // unreadable or not a font we can shape with: the next one
        }
        r.byFile.emplace(key, found);
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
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
