// What the item lists need of a recommended item (name, class, hash and the costs that stand in
// for an action's zero costs), read once for each item text: the inventory screen collects its
// lists again after every edit, every screen makes its own engine, and reading the item text is
// the dear part. One cache serves the whole process, so that what a reader thread read ahead for
// the open file is there for the first list drawn.
#pragma once

#include <QString>
#include <QStringList>

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace kirn {

struct OptionItemFacts {
    bool decoded = false;
    QString name;
    QString classIdentifier;
    QString hash;
    double materialCost = 0;
    double laborCost = 0;
};

// Decodes the item text and works out its hash with the class mappings of the moment. Reads only
// the text and the mappings and changes nothing else, so any thread may call it. Not decoded when the text gives no
// item (the reader logs that).
OptionItemFacts ReadOptionItemFacts(const QString &itemText);

// Keyed by the item text itself, so that a transformation given another item is read anew. A
// rebuild of the class mappings makes every hash read before out of date: the cache then starts
// afresh.
class OptionItemCache {
public:
    static OptionItemCache &Shared();

    // From the cache, or read here and kept.
    OptionItemFacts FactsOf(const QString &itemText);
    // Forgets the facts of every other text (those of a file no longer open).
    void Retain(const std::unordered_set<QString> &itemTexts);
    bool Holds(const QString &itemText);
    void Clear();

private:
    // Under the mutex: empties the cache when the class mappings were rebuilt since it was filled.
    void dropIfOutOfDate();
    // Keeps facts read under that generation of the class mappings, unless they were rebuilt since.
    void keep(const QString &itemText, OptionItemFacts facts, quint64 generation);

    std::mutex m_factsMutex; // guards m_facts and m_generation
    std::unordered_map<QString, OptionItemFacts> m_facts;
    quint64 m_generation = 0;
};

} // namespace kirn
