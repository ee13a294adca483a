/*
 * Converts a Choice byte's three fields to and from plain ints and the texts the grid shows.
 * Writing one field keeps the other two. fieldFromText inverts fieldText by searching the same
 * frequency names and generated priority texts.
 */
#include "GridChoices.h"

#include "sitemap/SitemapDocument.h"
#include "texts/Textes.h"

#include <string>

namespace quillon::editor {

namespace {
    std::string priorityText(int priority)
    {
        // Both kPriorityNotSpecified (11) and kPriorityOwn (12) end up here, so both show the
        // do-not-specify text.
        if (priority >= kPriorityNotSpecified)
            return txtnepaspreciser;
        // Priority counts tenths: 7 gives "0" + '.' + "7" = "0.7", and 10 gives "1.0".
        return std::to_string(priority / 10) + '.' + std::to_string(priority % 10);
    }
} // namespace

int fieldValue(Choice choice, ChoiceField field)
{
    switch (field) {
    case ChoiceField::Include:
        return included(choice) ? 1 : 0;
    case ChoiceField::Frequency:
        return frequencyOf(choice);
    default:
        return priorityOf(choice);
    }
}

Choice withField(Choice choice, ChoiceField field, int value)
{
    switch (field) {
    case ChoiceField::Include:
        // Any nonzero value includes the row. makeChoice masks the frequency to 3 bits and the
        // priority to 4.
        return makeChoice(value != 0, frequencyOf(choice), priorityOf(choice));
    case ChoiceField::Frequency:
        return makeChoice(included(choice), value, priorityOf(choice));
    default:
        return makeChoice(included(choice), frequencyOf(choice), value);
    }
}

std::string fieldText(Choice choice, ChoiceField field)
{
    switch (field) {
    case ChoiceField::Include:
        return included(choice) ? kOui : kNon;
    case ChoiceField::Frequency:
        return *kChangeFrequencies[static_cast<std::size_t>(frequencyOf(choice))].name;
    default:
        return priorityText(priorityOf(choice));
    }
}

std::optional<int> fieldFromText(ChoiceField field, std::string_view text)
{
    switch (field) {
    case ChoiceField::Include:
        if (text == kOui)
            return 1;
        if (text == kNon)
            return 0;
        return std::nullopt;
    case ChoiceField::Frequency:
        for (std::size_t i = 0; i < kChangeFrequencies.size(); ++i) {
            if (*kChangeFrequencies[i].name == text)
                return static_cast<int>(i);
        }
        return std::nullopt;
    default:
        // The scan of 0 to 11 maps "0.0" to "1.0" onto 0 to 10 and the do-not-specify text onto
        // 11, so kPriorityOwn is never returned.
        for (int priority = 0; priority < kPriorityCount; ++priority) {
            if (priorityText(priority) == text)
                return priority;
        }
        return std::nullopt;
    }
}

} // namespace quillon::editor
