#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace vlm::appkit {

// A sequence split into blocks of bounded size, each carrying a summary of its items, so that
// an edit touches one block (O(block size)) instead of moving the whole sequence. A tree of
// block summaries (a segment tree over the blocks) answers totals, prefixes and searches in
// O(log blocks), so the cost of an edit does not grow with the length of the sequence.
// Summary needs a default (identity) value, `static Summary of(const T&)` and
// `Summary& operator+=(const Summary&)`.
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
    // A block found by a search, with what the blocks before it hold.
    struct Found {
        std::size_t block = 0;
        std::size_t itemsBefore = 0;
        Summary before{};
    };

    static constexpr std::size_t kTargetBlockSize = 128;
    static constexpr std::size_t kMaxBlockSize = 2 * kTargetBlockSize;

    std::size_t size() const { return size_; }
    const std::vector<Block>& blocks() const { return blocks_; }

    const Summary& total() const {
        static const Summary empty{};
        return tree_.empty() ? empty : tree_[1].summary;
    }

    // The first block whose summary, added to those of the blocks before it, satisfies
    // `reaches`, which must be monotone (once true, true for every longer prefix). A block
    // index of blocks().size() when even the total does not reach.
    template <class Reaches>
    Found find(Reaches&& reaches) const {
        if (tree_.empty() || !reaches(tree_[1].summary)) return {blocks_.size(), size_, total()};
        return descend([&](const Node& withCandidate) { return reaches(withCandidate.summary); });
    }

    // What the blocks before `block` hold (block <= blocks().size()).
    Found prefix(std::size_t block) const {
        Found found{block, 0, Summary{}};
        if (tree_.empty()) return found;
        if (block >= leaves_) return {block, size_, tree_[1].summary};
        // Walk up from the leaf, gathering the left siblings from the top down so that the
        // summaries are added in sequence order.
        std::size_t lefts[64];
        std::size_t count = 0;
        for (std::size_t node = leaves_ + block; node > 1; node /= 2)
            if (node % 2 == 1) lefts[count++] = node - 1;
        while (count > 0) {
            const Node& n = tree_[lefts[--count]];
            found.before += n.summary;
            found.itemsBefore += n.count;
        }
        return found;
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
        if (index >= size_) return {blocks_.size(), 0};
        Found found = descend([&](const Node& withCandidate) { return withCandidate.count > index; });
        hintBlock_ = found.block;
        hintFirst_ = found.itemsBefore;
        return {found.block, index - found.itemsBefore};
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
        updateLeaf(block);
    }

    // Lets `f(T&)` change one item (index < size()). A Summary that can tell its block's new
    // summary from the item's old and new ones (`static bool follow(Summary& block, const
    // Summary& before, const Summary& after)`, false when it cannot) spares summing the block
    // again.
    template <class F>
    void modifyItem(std::size_t index, F&& f) {
        Position p = locate(index);
        Block& block = blocks_[p.block];
        Summary before = Summary::of(block.items[p.offset]);
        f(block.items[p.offset]);
        if (!Summary::follow(block.summary, before, Summary::of(block.items[p.offset]))) summarize(block);
        updateLeaf(p.block);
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
            updateLeaf(p.block);
        }
        if (common == count && common == items.size()) return;
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(common));
        std::size_t blocksBefore = blocks_.size();
        touchedFirst_ = static_cast<std::size_t>(-1);
        touchedLast_ = 0;
        insertAt(removeRange(first + common, count - common), std::move(items));
        resetHint();
        // Blocks that only changed their items need their leaves refreshed; a new or
        // removed block shifts every leaf after it, and the tree is built again.
        if (blocks_.size() != blocksBefore || tree_.empty()) {
            rebuild();
        } else {
            for (std::size_t b = touchedFirst_; b <= touchedLast_ && b < blocks_.size(); ++b) updateLeaf(b);
        }
    }

    void assign(std::vector<T> items) {
        blocks_.clear();
        size_ = 0;
        insertAt({0, 0}, std::move(items));
        resetHint();
        rebuild();
    }

private:
    struct Node {
        Summary summary{};
        std::size_t count = 0;
    };

    // Descends to the first leaf for which `reaches(prefix + leaf)` holds; the caller makes
    // sure the whole tree reaches.
    template <class Reaches>
    Found descend(Reaches&& reaches) const {
        Node acc;
        std::size_t node = 1;
        while (node < leaves_) {
            std::size_t left = 2 * node;
            Node withLeft = acc;
            withLeft.summary += tree_[left].summary;
            withLeft.count += tree_[left].count;
            if (reaches(withLeft)) {
                node = left;
            } else {
                acc = std::move(withLeft);
                node = left + 1;
            }
        }
        return {node - leaves_, acc.count, acc.summary};
    }

    void rebuild() {
        if (blocks_.empty()) {
            tree_.clear();
            leaves_ = 0;
            return;
        }
        leaves_ = std::bit_ceil(blocks_.size());
        tree_.assign(2 * leaves_, Node{});
        for (std::size_t b = 0; b < blocks_.size(); ++b)
            tree_[leaves_ + b] = Node{blocks_[b].summary, blocks_[b].items.size()};
        for (std::size_t node = leaves_ - 1; node >= 1; --node) combine(node);
    }

    void combine(std::size_t node) {
        Node& n = tree_[node];
        n.summary = tree_[2 * node].summary;
        n.summary += tree_[2 * node + 1].summary;
        n.count = tree_[2 * node].count + tree_[2 * node + 1].count;
    }

    void updateLeaf(std::size_t block) {
        if (block >= leaves_) return;
        std::size_t node = leaves_ + block;
        tree_[node] = Node{blocks_[block].summary, blocks_[block].items.size()};
        for (node /= 2; node >= 1; node /= 2) combine(node);
    }

    void touch(std::size_t block) {
        touchedFirst_ = std::min(touchedFirst_, block);
        touchedLast_ = std::max(touchedLast_, block);
    }

    static void summarize(Block& b) {
        b.summary = Summary{};
        for (const T& item : b.items) b.summary += Summary::of(item);
    }

    void resetHint() const {
        hintBlock_ = static_cast<std::size_t>(-1);
        hintFirst_ = 0;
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
                touch(b);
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
        touch(b);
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
        touch(left);
    }

    std::vector<Block> blocks_;
    std::size_t size_ = 0;
    std::vector<Node> tree_;  // node 1 is the root; leaf of block b at leaves_ + b
    std::size_t leaves_ = 0;
    std::size_t touchedFirst_ = 0;
    std::size_t touchedLast_ = 0;
    mutable std::size_t hintBlock_ = static_cast<std::size_t>(-1);
    mutable std::size_t hintFirst_ = 0;
};

}  // namespace vlm::appkit
