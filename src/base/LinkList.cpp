#include "base/LinkList.h"

#include <ostream>
#include <stdexcept>

namespace quillon {

namespace {

    // Blocks start small, so that a short list costs little, and double up to the largest size.
    constexpr std::size_t kFirstBlock = 4096;
    constexpr std::size_t kLargestBlock = 1u << 20;

} // namespace

LinkList::LinkList(std::initializer_list<std::string_view> texts)
{
    reserve(texts.size());
    for (const std::string_view text : texts)
        push_back(text);
}

LinkList::LinkList(const std::vector<std::string>& texts)
{
    reserve(texts.size());
    for (const std::string& text : texts)
        push_back(text);
}

LinkList LinkList::copy() const
{
    LinkList list;
    list.reserve(size());
    for (const Entry& e : m_entries)
        list.push_back(text(e));
    return list;
}

LinkList::Entry LinkList::place(std::size_t length)
{
    if (length > UINT32_MAX)
        throw std::length_error("a text too long for a link list");
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < length) {
        // A long text gets a block of its own, so that no block is left mostly empty.
        std::size_t capacity = length;
        if (length <= kLargestBlock / 4) {
            const std::size_t last = m_blocks.empty() ? 0 : m_blocks.back().capacity;
            capacity = std::max(length, std::clamp(last * 2, kFirstBlock, kLargestBlock));
        }
        Block block;
        // Left uninitialised: only the bytes written are ever touched.
        block.data.reset(new char[capacity]);
        block.capacity = capacity;
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    const Entry entry { static_cast<std::uint32_t>(m_blocks.size() - 1), static_cast<std::uint32_t>(block.used),
        static_cast<std::uint32_t>(length) };
    block.used += length;
    return entry;
}

void LinkList::push_back(std::string_view text)
{
    if (text.empty()) {
        m_entries.push_back(Entry { 0, 0, 0 });
        return;
    }
    const Entry entry = place(text.size());
    std::copy(text.begin(), text.end(), m_blocks[entry.block].data.get() + entry.offset);
    m_entries.push_back(entry);
}

void LinkList::pop_back()
{
    const Entry e = m_entries.back();
    m_entries.pop_back();
    if (e.length > 0 && e.block + 1 == m_blocks.size() && e.offset + e.length == m_blocks.back().used)
        m_blocks.back().used = e.offset;
}

void LinkList::removeBlanks()
{
    std::erase_if(m_entries, [](const Entry& e) { return e.length == 0; });
}

void LinkList::clear()
{
    std::vector<Entry>().swap(m_entries);
    std::vector<Block>().swap(m_blocks);
}

void LinkList::append(LinkList&& other)
{
    if (&other == this)
        return;
    std::size_t live = 0;
    for (const Entry& e : other.m_entries)
        live += e.length;
    // Blocks mostly unused (a short page's first block, or texts the admission blanked) would stay
    // allocated as long as this list: their live texts are copied instead, a few bytes each.
    if (live * 4 < other.bytesHeld() * 3) {
        reserve(size() + other.size());
        for (const Entry& e : other.m_entries)
            push_back(other.text(e));
        other.clear();
        return;
    }
    // Well-filled blocks are taken over, never copied. Of the two entry tables the larger one is kept, so that a
    // page's many links joining a short list are not copied into a new table beside the old one.
    const auto shift = static_cast<std::uint32_t>(m_blocks.size());
    for (Block& block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    if (other.m_entries.size() > m_entries.size()) {
        for (Entry& e : other.m_entries)
            e.block += shift;
        other.m_entries.insert(other.m_entries.begin(), m_entries.begin(), m_entries.end());
        m_entries.swap(other.m_entries);
    } else {
        // Grown geometrically, so that appending page after page stays linear.
        const std::size_t needed = m_entries.size() + other.m_entries.size();
        if (needed > m_entries.capacity())
            m_entries.reserve(std::max(needed, m_entries.capacity() * 2));
        for (const Entry& e : other.m_entries)
            m_entries.push_back(Entry { e.block + shift, e.offset, e.length });
    }
    other.clear();
}

std::size_t LinkList::bytesHeld() const
{
    std::size_t bytes = 0;
    for (const Block& block : m_blocks)
        bytes += block.capacity;
    return bytes;
}

std::vector<std::size_t> LinkList::lastUses() const
{
    std::vector<std::size_t> lastUse(m_blocks.size(), 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].length > 0)
            lastUse[m_entries[i].block] = i + 1;
    }
    return lastUse;
}

bool operator==(const LinkList& a, const LinkList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const LinkList& list, const std::vector<std::string>& texts)
{
    return std::equal(list.begin(), list.end(), texts.begin(), texts.end(),
        [](std::string_view a, const std::string& b) { return a == b; });
}

std::ostream& operator<<(std::ostream& out, const LinkList& list)
{
    out << '{';
    for (std::size_t i = 0; i < list.size(); ++i)
        out << (i == 0 ? " \"" : ", \"") << list[i] << '"';
    return out << " }";
}

} // namespace quillon
