/*
 * Keeps the text as ParagraphText pieces in a BlockList summed by length, so an offset is found
 * through block totals and then a short walk in one block. An edit confined to one paragraph's
 * content is made in place and reported as an in-paragraph change. Any other edit rebuilds the
 * touched paragraphs, plus a preceding one ending in a lone CR, through splitParagraphs, and
 * layout managers hear which paragraph indices were removed and inserted. setAttributedString
 * narrows a full replacement to the differing middle. Large edits schedule a heap trim on the main
 * queue.
 */
#include "platform/appkit/text/text_storage.h"

#include <malloc.h>

#include <algorithm>
#include <stdexcept>

#include "platform/appkit/text/layout_manager.h"
#include "platform/appkit/text/paragraph_breaks.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

namespace {

// `endsText` goes on to splitParagraphs; callers pass true when the region runs to the end of the
// text.
std::vector<ParagraphText> paragraphPieces(std::u16string_view text, bool endsText) {
    std::vector<ParagraphText> pieces;
    for (auto& piece : splitParagraphs(text, endsText)) pieces.emplace_back(std::move(piece));
    return pieces;
}

}  // namespace

TextStorage::TextStorage() : TextStorage(std::u16string_view{}) {}

TextStorage::TextStorage(std::u16string_view text, std::shared_ptr<const Font> font)
    : length_(text.size()), font_(std::move(font)) {
    paragraphs_.assign(paragraphPieces(text, true));
}

TextStorage::~TextStorage() {
    // Each manager is detached, so none still points at this storage once it is destroyed.
    for (auto& manager : layoutManagers_) manager->detachFromTextStorage();
}

std::u16string TextStorage::string() const {
    std::u16string text;
    text.reserve(length_);
    for (const auto& block : paragraphs_.blocks())
        for (const auto& paragraph : block.items) paragraph.appendTo(text, 0, paragraph.size());
    return text;
}

std::string TextStorage::utf8String() const {
    std::string text;
    text.reserve(length_ + 4);  // all of it if it is ASCII, a start otherwise
    {
        foundation::Utf8Appender out(text);
        for (const auto& block : paragraphs_.blocks())
            for (const auto& paragraph : block.items) paragraph.appendUtf8(out);
    }
    return text;
}

std::u16string TextStorage::substringWithRange(std::size_t location, std::size_t length) const {
    // Written as length > length_ - location so that a huge length cannot wrap location + length.
    // Example: location 5, length SIZE_MAX is rejected.
    if (location > length_ || length > length_ - location)
        throw std::out_of_range("text range {" + std::to_string(location) + ", " + std::to_string(length) +
                                "} is outside a text of length " + std::to_string(length_));
    std::u16string out;
    out.reserve(length);
    std::size_t start = 0;
    // Only the first paragraph is read from an inner offset; later ones from 0. Example: sizes 5,
    // 6, 4, location 8, length 5: index 1 starting at 5 gives from 3 and 3 units, then 2 units of
    // index 2. A length of 0 reads nothing.
    for (std::size_t i = paragraphIndexAt(location, start); out.size() < length; ++i) {
        const ParagraphText& p = paragraphs_[i];
        std::size_t from = out.empty() ? location - start : 0;
        p.appendTo(out, from, std::min(p.size() - from, length - out.size()));
    }
    return out;
}

char16_t TextStorage::characterAtIndex(std::size_t index) const {
    if (index >= length_)
        throw std::out_of_range("index " + std::to_string(index) + " is outside a text of length " +
                                std::to_string(length_));
    std::size_t start = 0;
    return paragraphs_[paragraphIndexAt(index, start)][index - start];
}

void TextStorage::setFont(std::shared_ptr<const Font> font) {
    // An unchanged font sends no notice; a new one reports every paragraph removed and reinserted,
    // so all lines are laid out again.
    if (font == font_) return;
    font_ = std::move(font);
    notifyEdited(0, paragraphs_.size(), paragraphs_.size());
}

std::size_t TextStorage::paragraphIndexAt(std::size_t offset, std::size_t& start) const {
    // The first block whose running total passes `offset`; `offset == length_` matches none and
    // falls to the last paragraph.
    auto found = paragraphs_.find([&](const LengthSummary& s) { return s.length > offset; });
    if (found.block >= paragraphs_.blocks().size()) {
        // The end of the text belongs to the last paragraph.
        std::size_t last = paragraphs_.size() - 1;
        start = length_ - paragraphs_[last].size();
        return last;
    }
    const auto& items = paragraphs_.blocks()[found.block].items;
    start = found.before.length;
    std::size_t k = 0;
    // Stops at the block's last item at the latest. Example: items 3 and 4 starting at 10, offset
    // 14: 14 >= 13, so start becomes 13 and the item is itemsBefore + 1.
    for (; k + 1 < items.size() && offset >= start + items[k].size(); ++k) start += items[k].size();
    return found.itemsBefore + k;
}

std::size_t TextStorage::paragraphStart(std::size_t index) const {
    auto at = paragraphs_.locate(index);
    // The lengths of all blocks before this one, plus the items ahead of it in its block.
    std::size_t start = paragraphs_.prefix(at.block).before.length;
    const auto& items = paragraphs_.blocks()[at.block].items;
    for (std::size_t k = 0; k < at.offset; ++k) start += items[k].size();
    return start;
}

void TextStorage::replaceCharactersInRange(std::size_t location, std::size_t length, std::u16string_view text) {
    if (location > length_ || length > length_ - location)
        throw std::out_of_range("text range {" + std::to_string(location) + ", " + std::to_string(length) +
                                "} is outside a text of length " + std::to_string(length_));
    // An empty edit changes nothing and notifies no one.
    if (length == 0 && text.empty()) return;

    std::size_t firstStart = 0, lastStart = 0;
    std::size_t first = paragraphIndexAt(location, firstStart);
    if (editInsideParagraph(first, firstStart, location, length, text)) return;
    // The range's end may lie in a later paragraph; an end at the text's end maps to the last one.
    std::size_t last = paragraphIndexAt(location + length, lastStart);

    // Rebuild the touched paragraphs from their surviving ends and the new text. A paragraph
    // before them ending in a lone CR joins in, in case the new text starts with LF.
    std::u16string region;
    std::size_t regionFirst = first;
    // Taking in a paragraph that ends with a lone CR lets "\r" and a leading "\n" of the new text
    // become one CRLF break.
    if (first > 0) {
        const ParagraphText& previous = paragraphs_[first - 1];
        if (previous.endsWithLoneCarriageReturn()) {
            regionFirst = first - 1;
            previous.appendTo(region, 0, previous.size());
        }
    }
    paragraphs_[first].appendTo(region, 0, location - firstStart);
    region += text;
    const ParagraphText& lastText = paragraphs_[last];
    // The tail of the last paragraph after the range survives, its break included.
    lastText.appendTo(region, location + length - lastStart, lastText.size() - (location + length - lastStart));

    bool endsText = last + 1 == paragraphs_.size();
    auto pieces = paragraphPieces(region, endsText);
    std::size_t removed = last - regionFirst + 1;
    std::size_t inserted = pieces.size();
    paragraphs_.replace(regionFirst, removed, std::move(pieces));
    // `length_` is updated before the managers are told, so they see the new total.
    length_ = length_ - length + text.size();
    notifyEdited(regionFirst, removed, inserted);
    // The larger of the removed and inserted sizes counts, so a large deletion schedules a trim as
    // well as a large paste.
    returnFreedMemorySoon(std::max(length, text.size()));
}

void TextStorage::returnFreedMemorySoon(std::size_t changedLength) {
    // Trimming walks the heap: worth it after a change of a sizeable share of a megabyte,
    // once per turn however many such edits it holds.
    static constexpr std::size_t kLargeEdit = 64 * 1024;
    // Shared by all storages on the main thread; cleared inside the task before trimming, so a
    // later large edit can schedule again.
    static bool scheduled = false;
    if (changedLength < kLargeEdit || scheduled) return;
    scheduled = true;
    dispatch::MainQueue::shared().async([] {
        scheduled = false;
        ::malloc_trim(0);
    });
}

bool TextStorage::editInsideParagraph(std::size_t paragraph, std::size_t paragraphStart, std::size_t location,
                                      std::size_t length, std::u16string_view text) {
    const ParagraphText& current = paragraphs_[paragraph];
    std::size_t contentEnd = paragraphStart + current.contentLength();
    // Example: for "ab\r\n" at 0, contentEnd is 2; replacing [1, 2) stays here, while [2, 3)
    // touches the break.
    if (location + length > contentEnd) return false;  // the break changes
    // New text holding a break would split the paragraph.
    if (std::any_of(text.begin(), text.end(), isParagraphBreak)) return false;
    // Emptying the start of a paragraph that follows a lone CR may let it join that CR.
    if (location == paragraphStart && paragraph > 0 && paragraphs_[paragraph - 1].endsWithLoneCarriageReturn())
        return false;

    const std::size_t offset = location - paragraphStart;
    // Through modifyItem, so the block's length total follows the change.
    paragraphs_.modifyItem(paragraph, [&](ParagraphText& p) { p.replace(offset, length, text); });
    length_ = length_ - length + text.size();
    for (auto& manager : layoutManagers_)
        manager->textStorageEditedInParagraph(paragraph, {offset, offset + length, offset + text.size()});
    return true;
}

void TextStorage::setAttributedString(std::u16string_view text, std::shared_ptr<const Font> font) {
    // The common beginning, paragraph by paragraph, then the common end.
    const std::size_t limit = std::min(length_, text.size());
    std::size_t prefix = 0;
    for (std::size_t i = 0; i < paragraphs_.size() && prefix < limit; ++i) {
        std::u16string_view p = paragraphs_[i].all();
        std::size_t n = std::min(p.size(), limit - prefix);
        std::u16string_view q = text.substr(prefix, n);
        std::size_t same = n;
        // A paragraph that matches whole is compared at once; otherwise mismatch counts its shared
        // code units.
        if (!(n == p.size() && p == q))
            same = static_cast<std::size_t>(std::mismatch(q.begin(), q.end(), p.begin()).first - q.begin());
        prefix += same;
        // The prefix stops in the first paragraph that is not wholly shared.
        if (same < p.size()) break;
    }
    std::size_t suffix = 0;
    // Bounded by limit - prefix so that prefix and suffix never overlap. Example: "abc" to "abXc"
    // gives prefix 2 and suffix 1, so replacing 0 units at 2 with "X".
    for (std::size_t i = paragraphs_.size(); i-- > 0 && prefix + suffix < limit;) {
        std::u16string_view p = paragraphs_[i].all();
        std::size_t n = std::min(p.size(), limit - prefix - suffix);
        std::u16string_view q = text.substr(text.size() - suffix - n, n);
        std::u16string_view tail = p.substr(p.size() - n);
        std::size_t same = n;
        if (!(n == p.size() && tail == q))
            same = static_cast<std::size_t>(std::mismatch(q.rbegin(), q.rend(), tail.rbegin()).first - q.rbegin());
        suffix += same;
        if (same < p.size()) break;
    }
    // Identical text leaves the paragraphs alone; the font is still set.
    if (prefix + suffix < length_ || prefix + suffix < text.size())
        replaceCharactersInRange(prefix, length_ - prefix - suffix, text.substr(prefix, text.size() - prefix - suffix));
    setFont(std::move(font));
}

void TextStorage::addLayoutManager(std::shared_ptr<LayoutManager> layoutManager) {
    // Null or already attached managers are ignored; one attached elsewhere is removed from that
    // storage first.
    if (!layoutManager || layoutManager->textStorage() == this) return;
    if (TextStorage* previous = layoutManager->textStorage()) previous->removeLayoutManager(*layoutManager);
    layoutManager->attachToTextStorage(this);
    layoutManagers_.push_back(std::move(layoutManager));
}

void TextStorage::removeLayoutManager(const LayoutManager& layoutManager) {
    auto it = std::find_if(layoutManagers_.begin(), layoutManagers_.end(),
                           [&](const auto& m) { return m.get() == &layoutManager; });
    // A manager this storage does not own is ignored.
    if (it == layoutManagers_.end()) return;
    (*it)->detachFromTextStorage();
    layoutManagers_.erase(it);
}

void TextStorage::notifyEdited(std::size_t first, std::size_t removed, std::size_t inserted) {
    for (auto& manager : layoutManagers_) manager->textStorageEdited(first, removed, inserted);
}

}  // namespace vlm::appkit
