// What the item lists need of a transformation's recommended item (name, class, hash and the costs
// that stand in for an action's zero costs), read once per call: a list visits the same
// transformation for every area and item it reaches, and reading the item text is the dear part.
#pragma once

#include <QHash>
#include <QString>

namespace kirn {

class TransformationV1;

struct OptionItemFacts {
    bool decoded = false;
    QString name;
    QString classIdentifier;
    QString hash;
    double materialCost = 0;
    double laborCost = 0;
};

// Lives for one call; the transformations must not change meanwhile.
class OptionItemCache {
public:
    // The facts of the transformation's item; not decoded when it has no action or its text gives
    // no item (the reader logs that once per call).
    const OptionItemFacts &FactsOf(const TransformationV1 &transformation);

private:
    QHash<const TransformationV1 *, OptionItemFacts> m_facts;
};

} // namespace kirn
