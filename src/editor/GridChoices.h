#pragma once

// A row's three choices in one byte (include, frequency, priority), and where the choices go when
// they are kept beyond one opening of the editor.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::editor {

// Bits 0-3: the priority's place in the picker (0.0 to 1.0, then do-not-specify), or
// kPriorityOwn; bits 4-6: the frequency's place in kChangeFrequencies; bit 7: included.
using Choice = std::uint8_t;

enum class ChoiceField { Include, Frequency, Priority };

inline constexpr int kPriorityCount = 12;
inline constexpr int kPriorityNotSpecified = 11;
// A priority written otherwise than the picker's steps ("0.75", "1" from a rule): the grid keeps its
// text beside the byte and shows and writes it as it stands.
inline constexpr int kPriorityOwn = 12;
inline constexpr int kFrequencyMonthly = 4;
inline constexpr int kDefaultPriority = 5; // "0.5"

inline constexpr Choice makeChoice(bool include, int frequency, int priority)
{
    return static_cast<Choice>((include ? 0x80 : 0) | ((frequency & 7) << 4) | (priority & 15));
}
inline constexpr Choice kDefaultChoice = makeChoice(true, kFrequencyMonthly, kDefaultPriority);

inline constexpr bool included(Choice choice)
{
    return (choice & 0x80) != 0;
}
inline constexpr int frequencyOf(Choice choice)
{
    return (choice >> 4) & 7;
}
inline constexpr int priorityOf(Choice choice)
{
    return choice & 15;
}
int fieldValue(Choice choice, ChoiceField field);
Choice withField(Choice choice, ChoiceField field, int value);

// The texts the grid shows, in the language in force: kOui / kNon, the frequency's name, the
// priority ("0.0" ... "1.0" or the do-not-specify text).
std::string fieldText(Choice choice, ChoiceField field);
// The value of a text for `field` (as fieldText gives them), or nothing for a text it does not give.
std::optional<int> fieldFromText(ChoiceField field, std::string_view text);

// Where the editor's choices are kept between openings (a project's file). Without one, each opening
// starts from the defaults and the choices live in the grid only.
class ChoiceKeeper {
public:
    virtual ~ChoiceKeeper() = default;

    // What is kept of one URL: the choice it opens with, and whether the last scan found it new or changed.
    struct Kept {
        Choice choice = kDefaultChoice;
        bool changed = false;
        // Whether the choice is the owner's own rather than the defaults as the rules shape them.
        bool owned = false;
        // The keeper's handle of the URL, given back with its changes; 0 when it has none.
        std::int64_t key = 0;
        // The priority's text when the choice's is kPriorityOwn.
        std::string priority;
    };
    // Asked of every row at an opening, in ascending byte order of URL (the order that lets a keeper
    // answer in one pass), then keptDone once.
    virtual Kept kept(std::string_view url) = 0;
    virtual void keptDone() { }
    // One row's choice to keep: the key kept() gave (0: none, `url` then says which row), the choice,
    // and whether it is the owner's; false gives the row back to the defaults and the rules.
    struct Change {
        std::int64_t key = 0;
        std::string url;
        Choice choice = kDefaultChoice;
        bool owned = true;
        // The priority's text when the choice's is kPriorityOwn.
        std::string priority;
    };
    // Keeps the choices of the rows one edit (or its undoing) changed, and fills in the keys of the
    // rows that had none.
    virtual void keep(std::vector<Change>& changes) = 0;
    // A row shown before the store's (the site's root, which a project lists first): URL and date.
    virtual std::optional<std::pair<std::string, std::string>> firstRow() { return std::nullopt; }
    // Whether kept() says which URLs the last scan found new or changed.
    virtual bool knowsChanges() const { return false; }
};

} // namespace quillon::editor
