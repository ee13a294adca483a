#include "store/UrlKeySet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace quillon {

// The key of a URL is a 128-bit hash of its text with the ASCII letters upper-cased, as SQLite's UPPER()
// folds them (and only them). The top byte picks the shard and 96 further bits are kept: 104 bits tell two
// texts apart. A lookup of a new address among 4,000,000 keys answers Yes wrongly with odds of about
// 4e6 / 2^104, 2e-25; all the lookups of a million-page crawl together stay below 1e-17.

namespace {

    std::atomic<std::size_t> g_capForTests { 0 };
    constexpr std::size_t kCap = 4'000'000;
    constexpr std::size_t kFirstSlots = 16;

    // The slot a probe starts from, for a table of any size (the high half of slot x size).
    std::size_t startOf(std::uint64_t slot, std::size_t size)
    {
        return static_cast<std::size_t>((static_cast<unsigned __int128>(slot) * size) >> 64);
    }

    std::size_t nextOf(std::size_t at, std::size_t size)
    {
        return at + 1 == size ? 0 : at + 1;
    }

    // The high and low halves of the 128-bit product, folded: the mixing step of the wyhash family.
    std::uint64_t mix(std::uint64_t a, std::uint64_t b)
    {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }

    std::uint64_t finish(std::uint64_t x)
    {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }

    // The next eight bytes (fewer at the end, padded with zero) with a-z upper-cased.
    std::uint64_t foldedWord(const char* bytes, std::size_t count)
    {
        unsigned char folded[8] = {};
        for (std::size_t i = 0; i < count; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            folded[i] = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
        }
        std::uint64_t word = 0;
        std::memcpy(&word, folded, sizeof word);
        return word;
    }

} // namespace

UrlKeySet::UrlKeySet(std::size_t cap)
    : m_cap(cap)
{
}

std::size_t UrlKeySet::defaultCap()
{
    const std::size_t forTests = g_capForTests.load();
    return forTests != 0 ? forTests : kCap;
}

void UrlKeySet::setDefaultCapForTests(std::size_t cap)
{
    g_capForTests.store(cap);
}

UrlKeySet::Hashed UrlKeySet::hash(std::string_view url)
{
    // Two lanes of different constants; the length enters both, so that the zero padding of the last
    // word cannot make two texts alike.
    std::uint64_t high = 0x243f6a8885a308d3ULL ^ url.size();
    std::uint64_t low = 0x13198a2e03707344ULL ^ (url.size() * 0x9e3779b97f4a7c15ULL);
    for (std::size_t at = 0; at < url.size(); at += 8) {
        const std::uint64_t word = foldedWord(url.data() + at, std::min<std::size_t>(8, url.size() - at));
        high = mix(high ^ word, 0xa0761d6478bd642fULL);
        low = mix(low ^ word ^ 0xe7037ed1a0b428dbULL, 0x8ebc6af09c88c6e3ULL);
    }
    high = finish(high ^ (low >> 32));
    low = finish(low ^ 0x589965cc75374cc3ULL);
    Hashed hashed;
    hashed.shard = static_cast<std::uint8_t>(high >> 56);
    hashed.key.a = static_cast<std::uint32_t>(high);
    hashed.key.b = static_cast<std::uint32_t>(low >> 32);
    hashed.key.c = static_cast<std::uint32_t>(low);
    // The all-zero key marks a free slot.
    if (hashed.key.empty())
        hashed.key.c = 1;
    return hashed;
}

void UrlKeySet::place(std::vector<Key>& slots, const Key& key)
{
    std::size_t at = startOf(key.slot(), slots.size());
    while (!slots[at].empty())
        at = nextOf(at, slots.size());
    slots[at] = key;
}

void UrlKeySet::grow(Shard& shard)
{
    // Half as large again rather than twice: between 7/12 and 7/8 of the slots used, about 17 bytes a key.
    std::vector<Key> bigger(shard.slots.empty() ? kFirstSlots : shard.slots.size() + shard.slots.size() / 2);
    for (const Key& key : shard.slots) {
        if (!key.empty())
            place(bigger, key);
    }
    shard.slots = std::move(bigger);
}

void UrlKeySet::add(std::string_view url)
{
    if (m_full)
        return;
    const Hashed hashed = hash(url);
    Shard& shard = m_shards[hashed.shard];
    if (!shard.slots.empty()) {
        const std::size_t size = shard.slots.size();
        for (std::size_t at = startOf(hashed.key.slot(), size); !shard.slots[at].empty(); at = nextOf(at, size)) {
            if (shard.slots[at] == hashed.key)
                return;
        }
    }
    if (m_size >= m_cap) {
        m_full = true;
        return;
    }
    // At most seven slots in eight used: probes stay short.
    if ((shard.used + 1) * 8 > shard.slots.size() * 7)
        grow(shard);
    place(shard.slots, hashed.key);
    ++shard.used;
    ++m_size;
}

UrlKeySet::Answer UrlKeySet::find(std::string_view url) const
{
    const Hashed hashed = hash(url);
    const Shard& shard = m_shards[hashed.shard];
    if (!shard.slots.empty()) {
        const std::size_t size = shard.slots.size();
        for (std::size_t at = startOf(hashed.key.slot(), size); !shard.slots[at].empty(); at = nextOf(at, size)) {
            if (shard.slots[at] == hashed.key)
                return Answer::Yes;
        }
    }
    return m_full ? Answer::Maybe : Answer::No;
}

} // namespace quillon
