#include "base/LinkSet.h"

#include "base/AsciiCase.h"

#include <random>
#include <stdexcept>
#include <string_view>

namespace quillon {

namespace {

    char folded(char c, LinkSet::Compare compare)
    {
        return compare == LinkSet::Compare::IgnoringAsciiCase ? asciiLowerChar(c) : c;
    }

    // Seeded once per process, so that a page cannot be written to make its links collide.
    std::uint64_t processSeed()
    {
        static const std::uint64_t seed = [] {
            std::random_device random;
            return (static_cast<std::uint64_t>(random()) << 32) ^ random();
        }();
        return seed;
    }

    // The table is kept at most three quarters full.
    std::size_t slotsFor(std::size_t count)
    {
        std::size_t slots = 16;
        while (slots / 4 * 3 < count)
            slots *= 2;
        return slots;
    }

} // namespace

LinkSet::LinkSet(const LinkList& list, Compare compare, std::size_t expected)
    : m_list(list)
    , m_compare(compare)
    , m_slots(slotsFor(expected), 0)
{
}

std::uint64_t LinkSet::hashOf(std::size_t i) const
{
    // FNV-1a over the compared form of the bytes, from a random start, then mixed (MurmurHash3's finaliser)
    // so that the low bits the table uses depend on every byte.
    std::uint64_t h = 0xcbf29ce484222325ULL ^ processSeed();
    for (const char c : m_list[i]) {
        h ^= static_cast<unsigned char>(folded(c, m_compare));
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

bool LinkSet::equal(std::size_t a, std::size_t b) const
{
    const std::string_view x = m_list[a];
    const std::string_view y = m_list[b];
    if (x.size() != y.size())
        return false;
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (folded(x[k], m_compare) != folded(y[k], m_compare))
            return false;
    }
    return true;
}

void LinkSet::grow(std::size_t slots)
{
    std::vector<std::uint32_t> old(slots, 0);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const std::uint32_t slot : old) {
        if (slot == 0)
            continue;
        std::size_t at = hashOf(slot - 1) & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

bool LinkSet::insert(std::size_t i)
{
    if (i >= UINT32_MAX)
        throw std::length_error("too many links for one set");
    if (m_count + 1 > m_slots.size() / 4 * 3)
        grow(m_slots.size() * 2);
    const std::size_t mask = m_slots.size() - 1;
    // Linear probing: the first empty slot ends the search.
    for (std::size_t at = hashOf(i) & mask;; at = (at + 1) & mask) {
        const std::uint32_t slot = m_slots[at];
        if (slot == 0) {
            m_slots[at] = static_cast<std::uint32_t>(i + 1);
            ++m_count;
            return true;
        }
        if (equal(slot - 1, i))
            return false;
    }
}

} // namespace quillon
