#pragma once

// The owner's choices of many URLs saved in one go: by the URL's row in the project when it is
// known (reading the URL back is what a large edit cannot afford), else by the URL itself.

#include "store/Project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// One URL's choice to save. `id`: its row in the project (Project::UrlFacts::id), 0 when not known,
// then `url` says which and the row is added when missing. A choice with ownerSet false gives the
// URL back to the defaults and the rules, as it was before the owner chose.
struct ChoiceSave {
    std::int64_t id = 0;
    std::string url;
    UrlChoice choice;
};

// Saves `saves` in one transaction, all or none, and fills in the ids that were 0 (left 0 for a URL
// given back to the rules that the project did not hold). Throws StoreError.
void saveChoices(Project& project, std::vector<ChoiceSave>& saves);

} // namespace quillon
