// What the item lists need of a recommended item (name, class, hash and the costs that stand in
// for an action's zero costs), read once for each item text an engine meets: the inventory screen
// collects its lists again after every edit, and reading the item text is the dear part.
#pragma once

#include <QString>

#include <unordered_map>

namespace kirn {

struct OptionItemFacts {
    bool decoded = false;
    QString name;
    QString classIdentifier;
    QString hash;
    double materialCost = 0;
    double laborCost = 0;
};

// Keyed by the item text itself, so that a transformation given another item is read anew. The
// hash follows the class mappings of the moment the text was first read; the engine that owns the
// cache lives no longer than its screen and forgets it when it binds a file.
class OptionItemCache {
public:
    // Not decoded when the text gives no item (the reader logs that once).
    const OptionItemFacts &FactsOf(const QString &itemText);
    void Clear() { m_facts.clear(); }

private:
    std::unordered_map<QString, OptionItemFacts> m_facts;
};

} // namespace kirn
