#pragma once

// A list of byte strings held compactly: the texts side by side in a few large blocks, each entry a
// small record of where its text lies. A page's links or a scan's URLs cost their bytes and twelve
// more each, where a std::string costs 32 bytes and a heap block of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class LinkList {
public:
    // Random-access iteration over the entries as views; a view lasts until the list changes.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const LinkList* list, std::size_t index)
            : m_list(list)
            , m_index(index)
        {
        }
        std::string_view operator*() const { return (*m_list)[m_index]; }
        std::string_view operator[](difference_type n) const
        {
            return (*m_list)[m_index + static_cast<std::size_t>(n)];
        }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        const_iterator& operator--()
        {
            --m_index;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --m_index;
            return before;
        }
        const_iterator& operator+=(difference_type n)
        {
            m_index = static_cast<std::size_t>(static_cast<difference_type>(m_index) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_index <=> b.m_index; }

    private:
        const LinkList* m_list = nullptr;
        std::size_t m_index = 0;
    };

    LinkList() = default;
    LinkList(std::initializer_list<std::string_view> texts);
    // Not explicit, so that a list written as a vector (in a test, from an older caller) converts.
    LinkList(const std::vector<std::string>& texts);
    LinkList(LinkList&&) noexcept = default;
    LinkList& operator=(LinkList&&) noexcept = default;
    // Copies are explicit (copy()): a list may hold millions of entries.
    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;

    LinkList copy() const;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    std::string_view operator[](std::size_t i) const { return text(m_entries[i]); }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

    // Room for `count` entries in all (their texts grow as they come).
    void reserve(std::size_t count) { m_entries.reserve(count); }
    void push_back(std::string_view text);
    // Removes the last entry; its bytes are given back when they are the last ones written.
    void pop_back();
    // Makes entry i the empty text, in its place.
    void blank(std::size_t i) { m_entries[i].length = 0; }
    // Removes every empty entry; the others keep their order.
    void removeBlanks();
    // Empties the list and frees its memory.
    void clear();
    // Appends the entries of `other`: its blocks are taken over when its texts fill them, else its
    // texts are copied, so that a list that gathers many short ones holds no mostly empty blocks.
    void append(LinkList&& other);
    // The bytes of the blocks holding the texts, used or not.
    std::size_t bytesHeld() const;

    // Entry i becomes `rewrite(i, text)` for every entry, in order; an empty result blanks it. The
    // new texts go to new blocks and each old block is freed once no later entry needs it, so the
    // list never holds much more than the larger of its old and new texts.
    template <class Rewrite> void rewrite(Rewrite&& rewrite);

    // Stable sort of the entries by `less` over their texts; the texts themselves do not move.
    template <class Less> void stableSort(Less less)
    {
        std::stable_sort(m_entries.begin(), m_entries.end(),
            [this, &less](const Entry& a, const Entry& b) { return less(text(a), text(b)); });
    }

    friend bool operator==(const LinkList& a, const LinkList& b);

private:
    struct Entry {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    // An empty entry may name a block already freed: it is never read.
    std::string_view text(const Entry& e) const
    {
        return e.length == 0 ? std::string_view() : std::string_view(m_blocks[e.block].data.get() + e.offset, e.length);
    }
    // Where `length` more bytes go: the last block when it has room, else a new one.
    Entry place(std::size_t length);
    // For each block, the index of the last entry whose text lies in it, plus one (0: none).
    std::vector<std::size_t> lastUses() const;

    std::vector<Block> m_blocks;
    std::vector<Entry> m_entries;
};

template <class Rewrite> void LinkList::rewrite(Rewrite&& rewrite)
{
    LinkList rewritten;
    rewritten.reserve(size());
    const std::vector<std::size_t> lastUse = lastUses();
    // The blocks in the order in which they stop being needed.
    std::vector<std::uint32_t> byLastUse(m_blocks.size());
    for (std::uint32_t b = 0; b < byLastUse.size(); ++b)
        byLastUse[b] = b;
    std::sort(byLastUse.begin(), byLastUse.end(),
        [&lastUse](std::uint32_t a, std::uint32_t b) { return lastUse[a] < lastUse[b]; });
    std::size_t nextFree = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        rewritten.push_back(rewrite(i, text(m_entries[i])));
        while (nextFree < byLastUse.size() && lastUse[byLastUse[nextFree]] <= i + 1) {
            Block& block = m_blocks[byLastUse[nextFree++]];
            block.data.reset();
            block.capacity = block.used = 0;
        }
    }
    *this = std::move(rewritten);
}

// Lists compared with vectors, as tests write them.
bool operator==(const LinkList& list, const std::vector<std::string>& texts);

// For test messages: the entries between quotes, separated by commas.
std::ostream& operator<<(std::ostream& out, const LinkList& list);

} // namespace quillon
