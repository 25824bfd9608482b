// Builds the per-area lists of items and replacement options for one call of the engine: the
// measures' transformations are indexed by the item hash they concern, and each transformation's
// item is looked up once, however many areas and items the call visits.
#pragma once

#include "proposal/items_and_options.h"
#include "proposal/option_item_cache.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace kirn {

class AreaTarget;
class Measure;
class TMeasuresEngine;
class TransformationV1;

class AreaOptionsCollector {
public:
    // The measures in the order their options are listed; an empty class identifier admits all.
    AreaOptionsCollector(const TMeasuresEngine &engine, OptionItemCache &items, const QList<Measure *> &measures,
        const QString &classIdentifier);

    std::unique_ptr<TAreaItemsAndOptions> Collect(const QString &areaID);

private:
    struct Candidate {
        const Measure *measure;
        const TransformationV1 *transformation;
    };
    using AssociatedByExchange = QHash<QString, QList<const TransformationV1 *>>;

    bool allowedClass(const QString &classIdentifier) const;
    void fill(TReplacementValues &values, const Measure &measure, const TransformationV1 &transformation,
        const AreaTarget &target, TProposalViewItemType type);
    void addOptions(TAreaItemWithOptions &item);
    const OptionItemFacts &itemOf(const TransformationV1 &transformation);
    // The "associated" transformations of the measure named like this one that follow the
    // exchange and have a live occurrence in exactly that area.
    QList<const TransformationV1 *> associatedTransformations(
        const Measure &measure, const QString &exchangeID, const QString &areaID);

    const TMeasuresEngine &m_engine;
    QString m_classIdentifier; // lower case
    OptionItemCache &m_items;
    QHash<const TransformationV1 *, OptionItemFacts> m_itemOf;
    // Exchanges and associations by the hash of the item they concern, in the measures' order.
    QHash<QString, QList<Candidate>> m_byHash;
    QList<Candidate> m_additions;
    QHash<const Measure *, AssociatedByExchange> m_associated;
};

} // namespace kirn
