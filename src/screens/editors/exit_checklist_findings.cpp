/*
 * Compares the program's item classes with those in the file by lower-case key and returns the
 * ones not found, in sorted order.
 */
#include "screens/editors/exit_checklist_findings.h"

#include "app/unique_area_items.h"
#include "model/ibf_area_item.h"

#include <QSet>

#include <algorithm>

namespace kirn {

QStringList MissingBuildingObjects(const QStringList &programClasses, const TUniqueFileItems &fileItems)
{
    QSet<QString> held;
    for (const auto &group : fileItems.Items) {
        // An empty group does not count as held; otherwise its first item stands for the whole
        // group.
        if (!group->areaItems.isEmpty())
            held.insert(group->areaItems.first()->ClassIdentifier().toLower());
    }
    QStringList missing;
    QSet<QString> named;
    for (const QString &classIdentifier : programClasses) {
        const QString key = classIdentifier.toLower();
        // With "Boiler" held, the list "Lamp", "BOILER", "lamp" gives just "Lamp".
        if (held.contains(key) || named.contains(key))
            continue;
        named.insert(key);
        missing.append(classIdentifier);
    }
    std::stable_sort(missing.begin(), missing.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return missing;
}

} // namespace kirn
