#pragma once

// The distinct texts among the entries of a LinkList, held as entry numbers: an open-addressing table
// of four bytes a slot, so that a repeat test over millions of links needs no second copy of them.

#include "base/LinkList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon {

class LinkSet {
public:
    enum class Compare {
        Exact, // byte for byte
        IgnoringAsciiCase, // A-Z equal to a-z
    };

    // A set over the entries of `list`, which must outlive it. Entries may be added to the list and
    // others blanked, but an entry in the set must keep its text. `expected`: how many entries will be added, to size
    // the table once.
    LinkSet(const LinkList& list, Compare compare, std::size_t expected = 0);

    // Adds entry i unless the set holds an entry with an equal text; true when it was added.
    bool insert(std::size_t i);

private:
    std::uint64_t hashOf(std::size_t i) const;
    bool equal(std::size_t a, std::size_t b) const;
    void grow(std::size_t slots);

    const LinkList& m_list;
    Compare m_compare;
    // Entry number plus one, 0 for an empty slot; the size is a power of two.
    std::vector<std::uint32_t> m_slots;
    std::size_t m_count = 0;
};

} // namespace quillon
