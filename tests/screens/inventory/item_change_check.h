// What the tests of an item's changes compare: a file as the store holds it (its items, its
// measures and proposals read through the engine's own reader, its notes, every stored column), the
// proposals priced as the proposal screen prices them, and the rules every change must keep: each
// measure and proposal copy names its items by their current hash and follows their counts, the
// proposals price the same items as before plus the change, and nothing else in the file changed.
#pragma once

#include "fixtures/inventory_case.h"
#include "fixtures/stored_columns.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/measures.h"
#include "model/json/proposals.h"
#include "model/json/stage_models.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "proposal/document_items.h"
#include "proposal/measures_engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace kirn {

// One visible item of the file as stored.
struct StoredItem {
    QString key; // its row's ID
    QString area; // its area's name
    QString areaID; // its area's compare identifier as stored
    QString name;
    QString hash;
    int count = 0;
    bool visible = true;
};

// A transformation's occurrence in one area that names an existing item by its hash.
struct HashLink {
    QString where; // "measure title / transformation id in area (proposal copy)", for messages
    QString hash;
    QString areaID;
    int count = 0;
    bool deleted = false;
};

// One priced row of a proposal: what is installed, how many, for how much.
struct PricedRow {
    QString name;
    QString originalName;
    qint64 count = 0;
    double totalPrice = 0;
};

struct StoredCase {
    QMap<QString, QString> columns;
    QList<StoredItem> items;
    QJsonArray measures; // the engine's spelling
    QJsonArray proposals;
    QJsonObject notes;
    QList<HashLink> links;
    // Per proposal title, its priced rows sorted by name.
    QMap<QString, QList<PricedRow>> prices;
};

namespace item_check {

inline bool areaCompareEquals(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The links of every transformation (and control target) that names an item by its hash.
inline QList<HashLink> linksOf(const TMeasures &measures)
{
    QList<HashLink> links;
    for (const Measure *measure : Items(measures.items)) {
        const QString kind = measure->IsProposalMeasure() ? QStringLiteral(" (proposal copy)") : QString();
        for (const TransformationV1 *transformation : Items(measure->transformations)) {
            if (!transformation->actionV1)
                continue;
            for (const AreaTarget *target : Items(transformation->actionV1->targets)) {
                const QString where = QStringLiteral("%1 / %2 in %3%4")
                                          .arg(measure->title, transformation->id, target->areaCompareID, kind);
                if (transformation->filter && transformation->filter->filterMode == QLatin1String("hash"))
                    links.push_back({ where, transformation->filter->filterHash, target->areaCompareID, target->count,
                        target->isDeleted });
                for (const ControlTarget *control : Items(target->controlTargets)) {
                    if (control->filter && control->filter->filterMode == QLatin1String("hash"))
                        links.push_back({ where + QStringLiteral(" (controlled)"), control->filter->filterHash,
                            control->areaCompareID.isEmpty() ? target->areaCompareID : control->areaCompareID, -1,
                            target->isDeleted });
                }
            }
        }
    }
    return links;
}

inline QJsonArray itemsOf(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("items")).toArray();
}

// The proposals priced as the proposal screen prices them; a file without proposals gets the first
// one the screen makes, in memory only.
inline QMap<QString, QList<PricedRow>> pricesOf(TIBF_File *file)
{
    QMap<QString, QList<PricedRow>> prices;
    TMeasuresEngine engine;
    engine.SetFile(file);
    if (engine.GetProposals()->items.isEmpty()) {
        const QString id = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
        engine.UseAllFirstOptionsInProposal(id);
    }
    QStringList ids;
    for (const Proposal *proposal : Items(engine.GetProposals()->items))
        ids << proposal->id;
    for (const QString &id : ids) {
        engine.EqualizeProposalMeasures(id);
        engine.CalculateViewItemDataForProposal(id);
        engine.CalculateSavingsAndCost(id);
        QList<PricedRow> rows;
        for (const auto *unique : Items(engine.ResultProjection()->uniqueItemProjections)) {
            if (unique->hasRecommendedItem)
                rows.push_back({ unique->name, unique->originalName, unique->count, unique->totalPrice });
        }
        std::sort(rows.begin(), rows.end(),
            [](const PricedRow &a, const PricedRow &b) { return a.name + a.originalName < b.name + b.originalName; });
        prices.insert(engine.GetProposal(id)->title, rows);
    }
    return prices;
}

} // namespace item_check

// The file as the store of the case holds it; `file` is the store's object of it, for the pricing.
inline StoredCase ReadStoredCase(InventoryCase &inventory, TIBF_File *file)
{
    using namespace item_check;
    const QString databaseFile = inventory.cases.folder.databaseFile();
    StoredCase read;
    read.columns = StoredCaseColumns(databaseFile);
    {
        mapper::Database store(databaseFile);
        mapper::Statement rows(store,
            QStringLiteral("SELECT i.ZAZ_AreaItem_ID, a.NAME, coalesce(a.COMPARE_ID, ''), i.NAME, "
                           "coalesce(i.AREA_ITEM_HASH_ID, ''), coalesce(i.ITEM_COUNT, 1), coalesce(i.HISTORY, ''), "
                           "coalesce(a.HISTORY, '') FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON "
                           "i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID ORDER BY i.rowid"));
        while (rows.step()) {
            const bool itemDeleted = JSONModel_AreaItemHistoryItems::FromString(rows.columnText(6))->itemState
                == JSONModel_AreaItemObjectState::iosDeleted;
            const bool areaDeleted = JSONModel_AreaHistoryItems::FromString(rows.columnText(7))->itemState
                == JSONModel_AreaItemObjectState::iosDeleted;
            read.items.push_back({ rows.columnText(0), rows.columnText(1), rows.columnText(2), rows.columnText(3),
                rows.columnText(4), rows.columnText(5).toInt(), !itemDeleted && !areaDeleted });
        }
    }
    const QString measuresText
        = inventory.stored(QStringLiteral("SELECT coalesce(FILE_MEASURES, '') FROM ZAZ_FILE"));
    const QString proposalsText
        = inventory.stored(QStringLiteral("SELECT coalesce(FILE_PROPOSALS, '') FROM ZAZ_FILE"));
    const auto measures = TMeasuresEngine::FromMeasureString(measuresText);
    read.measures = itemsOf(TMeasuresEngine::ToMeasureString(measures.get()));
    read.proposals
        = itemsOf(TMeasuresEngine::ToProposalsString(TMeasuresEngine::FromProposalsString(proposalsText).get()));
    read.links = linksOf(*measures);
    read.notes = QJsonDocument::fromJson(
        inventory.stored(QStringLiteral("SELECT coalesce(AREA_ITEM_NOTES, '') FROM ZAZ_FILE")).toUtf8())
                     .object();
    read.prices = pricesOf(file);
    return read;
}

// The visible item of that name in the area of that name.
inline const StoredItem *VisibleItem(const StoredCase &stored, const QString &area, const QString &name)
{
    for (const StoredItem &item : stored.items) {
        if (item.visible && item.area == area && item.name == name)
            return &item;
    }
    return nullptr;
}

// Each live link names a visible item of its area by that item's hash.
inline void ExpectEveryLinkNamesAnItem(const StoredCase &stored, const char *when)
{
    for (const HashLink &link : stored.links) {
        if (link.deleted)
            continue;
        const bool named = std::any_of(stored.items.begin(), stored.items.end(), [&](const StoredItem &item) {
            return item.visible && item_check::areaCompareEquals(item.areaID, link.areaID) && item.hash == link.hash;
        });
        EXPECT_TRUE(named) << when << ": " << link.where.toStdString() << " names " << link.hash.toStdString()
                           << ", which no item of its area has";
    }
}

} // namespace kirn
