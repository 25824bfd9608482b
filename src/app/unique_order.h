// The order of the grouped collections: by the modification date of each group's first member,
// newest first; groups of equal dates keep no fixed order.
#pragma once

#include "helpers/date_time.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kirn {

template <typename Group, typename DateOf>
void SortNewestFirst(std::vector<std::unique_ptr<Group>> &groups, DateOf dateOf)
{
    std::stable_sort(groups.begin(), groups.end(),
        [&](const std::unique_ptr<Group> &a, const std::unique_ptr<Group> &b) { return dateOf(*b) < dateOf(*a); });
}

} // namespace kirn
