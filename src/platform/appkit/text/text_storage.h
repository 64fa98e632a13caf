#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/text/block_list.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/text/paragraph_text.h"

namespace vlm::appkit {

class LayoutManager;

// The text of a text system: UTF-16 code units with one font for the whole text. It is kept
// as paragraph pieces (each with its break) in blocks, so an edit costs the size of the
// paragraphs it touches, not the size of the text. The layout managers it owns are told
// which paragraphs changed.
//
// The font may be null: a layout manager then lays the text out in the system font of
// Font::kDefaultSystemFontSize. Main thread only.
class TextStorage {
public:
    TextStorage();
    explicit TextStorage(std::u16string_view text, std::shared_ptr<const Font> font = nullptr);
    ~TextStorage();
    TextStorage(const TextStorage&) = delete;
    TextStorage& operator=(const TextStorage&) = delete;

    std::u16string string() const;
    // The whole text in UTF-8, converted in one pass over the paragraphs into a string of
    // the right size (no UTF-16 copy of the text on the way, no copy kept).
    std::string utf8String() const;
    std::size_t length() const { return length_; }
    // The code units of a range; costs the size of the range plus the paragraphs before it
    // in block steps, not a copy of the text. Throws std::out_of_range like the edits do.
    std::u16string substringWithRange(std::size_t location, std::size_t length) const;
    // index < length(); throws std::out_of_range otherwise.
    char16_t characterAtIndex(std::size_t index) const;

    const std::shared_ptr<const Font>& font() const { return font_; }
    void setFont(std::shared_ptr<const Font> font);

    // Replaces `length` code units at `location` with `text`. Throws std::out_of_range when
    // the range does not lie within the text; nothing changes then.
    void replaceCharactersInRange(std::size_t location, std::size_t length, std::u16string_view text);
    // Replaces the whole contents and the font. Only what differs is replaced: the common
    // beginning and end of the old and new text stay, and so do their layouts.
    void setAttributedString(std::u16string_view text, std::shared_ptr<const Font> font);

    // The storage owns its layout managers; a manager attached to another storage moves here.
    void addLayoutManager(std::shared_ptr<LayoutManager> layoutManager);
    void removeLayoutManager(const LayoutManager& layoutManager);
    const std::vector<std::shared_ptr<LayoutManager>>& layoutManagers() const { return layoutManagers_; }

    // Paragraphs, each with its break; there is always at least one (the last one has no
    // break and may be empty). Walking them in order is O(1) per step.
    std::size_t paragraphCount() const { return paragraphs_.size(); }
    const ParagraphText& paragraphAtIndex(std::size_t index) const { return paragraphs_[index]; }
    // The offset of a paragraph's first code unit (index < paragraphCount()); O(log n).
    std::size_t paragraphStart(std::size_t index) const;
    // Index of the paragraph holding `offset` (offset <= length()); the end of the text
    // belongs to the last paragraph. `start` receives that paragraph's first offset. O(log n).
    std::size_t paragraphIndexAt(std::size_t offset, std::size_t& start) const;

private:
    struct LengthSummary {
        std::size_t length = 0;
        static LengthSummary of(const ParagraphText& p) { return {p.size()}; }
        LengthSummary& operator+=(const LengthSummary& o) {
            length += o.length;
            return *this;
        }
        static bool follow(LengthSummary& block, const LengthSummary& before, const LengthSummary& after) {
            block.length = block.length - before.length + after.length;
            return true;
        }
    };

    void notifyEdited(std::size_t first, std::size_t removed, std::size_t inserted);
    // After an edit that freed or replaced a large part of the text, hands the freed memory
    // back to the system on a later turn, once what the edit's caller held is gone too.
    static void returnFreedMemorySoon(std::size_t changedLength);
    // Makes an edit that stays inside one paragraph and keeps its break in place, so that
    // neither the paragraph is copied nor its layout thrown away; false when it does not.
    bool editInsideParagraph(std::size_t paragraph, std::size_t paragraphStart, std::size_t location,
                             std::size_t length, std::u16string_view text);

    BlockList<ParagraphText, LengthSummary> paragraphs_;
    std::size_t length_ = 0;
    std::shared_ptr<const Font> font_;
    std::vector<std::shared_ptr<LayoutManager>> layoutManagers_;
};

}  // namespace vlm::appkit
