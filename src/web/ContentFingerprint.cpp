#include "web/ContentFingerprint.h"

#include "web/GumboDocument.h"

#include <vector>

namespace quillon {

namespace {

    constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
    constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

    bool isSpace(unsigned char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }

    // Parts of a page that are the site's frame or its machinery rather than the page's text.
    bool leftOut(GumboTag tag)
    {
        switch (tag) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_NAV:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_ASIDE:
            return true;
        default:
            return false;
        }
    }

    // FNV-1a over the words, each followed by one break, so that only the words and their order count.
    class WordHash {
    public:
        void add(std::string_view text)
        {
            for (const char c : text) {
                if (isSpace(static_cast<unsigned char>(c))) {
                    m_inWord = false;
                    continue;
                }
                if (!m_inWord && m_words > 0)
                    mix(' ');
                if (!m_inWord)
                    ++m_words;
                m_inWord = true;
                mix(static_cast<unsigned char>(c));
            }
        }

        // A text node ends a word: "<p>a</p><p>b</p>" reads as two words.
        void breakWord() { m_inWord = false; }

        std::uint64_t value() const
        {
            // FNV's last bytes reach only the low bits well; a final avalanche spreads them.
            std::uint64_t h = m_hash ^ m_words;
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdULL;
            h ^= h >> 33;
            h *= 0xc4ceb9fe1a85ec53ULL;
            h ^= h >> 33;
            return h;
        }

    private:
        void mix(unsigned char c)
        {
            m_hash ^= c;
            m_hash *= kFnvPrime;
        }

        std::uint64_t m_hash = kFnvOffset;
        std::uint64_t m_words = 0;
        bool m_inWord = false;
    };

} // namespace

std::uint64_t contentFingerprint(std::string_view html)
{
    const GumboDocument document(html);
    WordHash hash;
    // Depth first in document order, on a stack of its own: a deeply nested page must not exhaust the thread's.
    std::vector<const GumboNode*> pending;
    if (document.root() != nullptr)
        pending.push_back(document.root());
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
            hash.add(node->v.text.text);
            hash.breakWord();
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            if (leftOut(node->v.element.tag))
                break;
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
            break;
        }
        default:
            // Comments, white space alone and the document node's doctype carry no text.
            break;
        }
    }
    return hash.value();
}

} // namespace quillon
