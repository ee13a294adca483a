#pragma once

// The keys of the stored URLs, held in memory so that a lookup of a known address needs no query.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillon {

class UrlKeySet {
public:
    enum class Answer { No, Yes, Maybe };

    // Past `cap` keys the set stops growing and answers Maybe for the keys it does not hold.
    explicit UrlKeySet(std::size_t cap = defaultCap());

    // Adds the key of `url`.
    void add(std::string_view url);
    // Yes when a URL equal to `url` with ASCII letters compared without case was added (see the odds in
    // the source), No when none was, Maybe when the set is full and does not hold it.
    Answer find(std::string_view url) const;

    std::size_t size() const { return m_size; }
    bool full() const { return m_full; }

    // About 17 bytes a URL (21 at most): the cap keeps a huge site's set within about 80 MB.
    static std::size_t defaultCap();
    // Changes the cap of the sets made from now on (0 restores the usual one); for tests.
    static void setDefaultCapForTests(std::size_t cap);

private:
    struct Key {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::uint32_t c = 0;
        bool empty() const { return (a | b | c) == 0; }
        bool operator==(const Key&) const = default;
        // Where the key's probe starts: bits the shard's top byte does not share.
        std::uint64_t slot() const { return (static_cast<std::uint64_t>(b) << 32) | c; }
    };
    struct Hashed {
        std::uint8_t shard = 0;
        Key key;
    };
    // One open-addressing table per value of the hash's top byte, growing on its own: a full-set
    // rehash would need the old and the new table at once.
    struct Shard {
        std::vector<Key> slots;
        std::size_t used = 0;
    };

    static Hashed hash(std::string_view url);
    static void place(std::vector<Key>& slots, const Key& key);
    void grow(Shard& shard);

    std::array<Shard, 256> m_shards;
    std::size_t m_cap;
    std::size_t m_size = 0;
    bool m_full = false;
};

} // namespace quillon
