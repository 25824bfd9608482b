// Reads the catalog search index "searchIndex.csv": UTF-8 text (a byte-order mark selects its own
// encoding), no header line, one entry per line, comma-separated with double-quote quoting and
// eleven columns of which the first eight are required.
#pragma once

#include "app/bo_search_item.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kirn {

struct SearchIndexLine {
    TBOSearchItem item;
    bool isRecommendedItem = false; // column 6
    bool isExistingAndRecommended = false; // column 9
};

// The entry of one line; raises with the reason when the line cannot be read.
SearchIndexLine ReadSearchIndexLine(QStringView line);

// Every readable entry of the file, existing-only entries first, then existing-and-recommended
// ones, then recommended-only ones, each group in file order; entries marked both recommended-only
// and existing-and-recommended are left out. A line that cannot be read is logged and skipped. A
// missing file gives no entries; a file that exists but cannot be read raises. betweenLines, when
// given, is called before each line: the loader pauses there when a writer asks it to.
std::vector<TBOSearchItem> ReadSearchIndex(const QString &path, const std::function<void()> &betweenLines = {});

} // namespace kirn
