#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace vlm::appkit {

// A sequence split into blocks of bounded size, each carrying a summary of its items, so that
// an edit touches one block (O(block size)) plus a scan over block summaries (O(n / block
// size)) instead of moving the whole sequence. Summary needs a default (identity) value,
// `static Summary of(const T&)` and `Summary& operator+=(const Summary&)`.
//
// Lookups keep a hint of the last block found so that walking the items in order is O(1)
// per step; the hint makes const lookups non-reentrant, which is fine for main-thread objects.
template <class T, class Summary>
class BlockList {
public:
    struct Block {
        std::vector<T> items;
        Summary summary;
    };
    struct Position {
        std::size_t block = 0;
        std::size_t offset = 0;
    };

    static constexpr std::size_t kTargetBlockSize = 128;
    static constexpr std::size_t kMaxBlockSize = 2 * kTargetBlockSize;

    std::size_t size() const { return size_; }
    const std::vector<Block>& blocks() const { return blocks_; }

    const Summary& total() const {
        if (totalDirty_) {
            total_ = Summary{};
            for (const Block& b : blocks_) total_ += b.summary;
            totalDirty_ = false;
        }
        return total_;
    }

    // index < size()
    Position locate(std::size_t index) const {
        if (hintBlock_ < blocks_.size()) {
            if (index >= hintFirst_ && index - hintFirst_ < blocks_[hintBlock_].items.size())
                return {hintBlock_, index - hintFirst_};
            std::size_t next = hintFirst_ + blocks_[hintBlock_].items.size();
            if (hintBlock_ + 1 < blocks_.size() && index >= next &&
                index - next < blocks_[hintBlock_ + 1].items.size()) {
                ++hintBlock_;
                hintFirst_ = next;
                return {hintBlock_, index - next};
            }
        }
        std::size_t first = 0;
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            std::size_t n = blocks_[b].items.size();
            if (index < first + n) {
                hintBlock_ = b;
                hintFirst_ = first;
                return {b, index - first};
            }
            first += n;
        }
        return {blocks_.size(), 0};
    }

    const T& operator[](std::size_t index) const {
        Position p = locate(index);
        return blocks_[p.block].items[p.offset];
    }

    // Lets `f(std::vector<T>& items)` change the items of one block in place (not their
    // number), then refreshes that block's summary.
    template <class F>
    void modifyBlock(std::size_t block, F&& f) {
        f(blocks_[block].items);
        summarize(blocks_[block]);
        totalDirty_ = true;
    }

    // Replaces `count` items starting at `first` (first + count <= size()) with `items`.
    void replace(std::size_t first, std::size_t count, std::vector<T> items) {
        // Items replaced one for one are overwritten in place: a typed character keeps the
        // number of paragraphs, and that costs no shifting of the block.
        std::size_t common = std::min(count, items.size());
        for (std::size_t i = 0; i < common;) {
            Position p = locate(first + i);
            Block& block = blocks_[p.block];
            for (; i < common && p.offset < block.items.size(); ++i, ++p.offset)
                block.items[p.offset] = std::move(items[i]);
            summarize(block);
        }
        totalDirty_ = true;
        if (common == count && common == items.size()) return;
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(common));
        insertAt(removeRange(first + common, count - common), std::move(items));
        resetHint();
    }

    void assign(std::vector<T> items) {
        blocks_.clear();
        size_ = 0;
        insertAt({0, 0}, std::move(items));
        resetHint();
    }

private:
    static void summarize(Block& b) {
        b.summary = Summary{};
        for (const T& item : b.items) b.summary += Summary::of(item);
    }

    void resetHint() const {
        hintBlock_ = static_cast<std::size_t>(-1);
        hintFirst_ = 0;
        totalDirty_ = true;
    }

    // Removes the items and returns where item `first` now is, which is where new items
    // go (a block past the end means after the last item).
    Position removeRange(std::size_t first, std::size_t count) {
        if (first == size_) return {blocks_.size(), 0};
        Position p = locate(first);
        std::size_t b = p.block, off = p.offset;
        size_ -= count;
        while (count > 0) {
            auto& items = blocks_[b].items;
            std::size_t k = std::min(count, items.size() - off);
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(off),
                        items.begin() + static_cast<std::ptrdiff_t>(off + k));
            count -= k;
            if (items.empty()) {
                blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
                off = 0;
            } else {
                summarize(blocks_[b]);
                if (off == items.size()) {  // the range went on past this block's end
                    ++b;
                    off = 0;
                }
            }
        }
        resetHint();
        return {b, off};
    }

    void insertAt(Position at, std::vector<T> items) {
        if (items.empty()) {
            mergeSmall(at.block);
            return;
        }
        size_ += items.size();
        if (blocks_.empty()) {
            blocks_.push_back(Block{std::move(items), Summary{}});
            splitAndSummarize(0);
            return;
        }
        if (at.block >= blocks_.size()) at = {blocks_.size() - 1, blocks_.back().items.size()};
        auto& dst = blocks_[at.block].items;
        dst.insert(dst.begin() + static_cast<std::ptrdiff_t>(at.offset),
                   std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        splitAndSummarize(at.block);
    }

    // Splits an oversized block into blocks of the target size and summarizes them.
    void splitAndSummarize(std::size_t b) {
        if (blocks_[b].items.size() <= kMaxBlockSize) {
            summarize(blocks_[b]);
            mergeSmall(b);
            return;
        }
        std::vector<T> all = std::move(blocks_[b].items);
        std::vector<Block> parts;
        parts.reserve(all.size() / kTargetBlockSize + 1);
        for (std::size_t i = 0; i < all.size(); i += kTargetBlockSize) {
            std::size_t end = std::min(all.size(), i + kTargetBlockSize);
            Block part{std::vector<T>(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(i)),
                                      std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end))),
                       Summary{}};
            summarize(part);
            parts.push_back(std::move(part));
        }
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b),
                       std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
    }

    // Keeps blocks from shrinking into many tiny ones after deletions.
    void mergeSmall(std::size_t b) {
        if (b >= blocks_.size() || blocks_.size() < 2) return;
        if (blocks_[b].items.size() >= kTargetBlockSize / 2) return;
        std::size_t left = b > 0 ? b - 1 : b;
        std::size_t right = left + 1;
        if (blocks_[left].items.size() + blocks_[right].items.size() > kMaxBlockSize) return;
        auto& dst = blocks_[left].items;
        auto& src = blocks_[right].items;
        dst.insert(dst.end(), std::make_move_iterator(src.begin()), std::make_move_iterator(src.end()));
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(right));
        summarize(blocks_[left]);
    }

    std::vector<Block> blocks_;
    std::size_t size_ = 0;
    mutable Summary total_{};
    mutable bool totalDirty_ = false;
    mutable std::size_t hintBlock_ = static_cast<std::size_t>(-1);
    mutable std::size_t hintFirst_ = 0;
};

}  // namespace vlm::appkit
