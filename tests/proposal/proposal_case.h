// A file of a real local store for the measures engine's calculations: areas named by short
// compare identifiers, items with their hash, count, schedules and electricity rate, recommended
// items as the measures carry them, and an engine bound to the file.
#pragma once

#include "fixtures/case_store.h"
#include "fixtures/qt_print.h"
#include "helpers/guid_text.h"
#include "orm/area_item_text.h"
#include "proposal/engine_test_application.h"
#include "proposal/measures_engine.h"

namespace kirn {

// "{0000000N-0000-0000-0000-00000000000A}" for area n.
inline QString AreaKey(int n)
{
    return QStringLiteral("{%1-0000-0000-0000-00000000000A}").arg(n, 8, 10, QLatin1Char('0'));
}

struct NewItem {
    const char *name = "New";
    const char *classIdentifier = "Lamp";
    const char *measureID = nullptr;
    double electricity = 0;
    double gas = 0;
    bool useDeemedSavings = false;
    double deemedElectricity = 0;
};

// The recommended item's Base64 object-graph text.
inline QString NewItemText(const NewItem &wanted)
{
    TIBF_AreaItem item;
    item.SetName(QString::fromUtf8(wanted.name));
    item.SetClassIdentifier(QString::fromUtf8(wanted.classIdentifier));
    if (wanted.measureID)
        item.SetMeasureID(QString::fromUtf8(wanted.measureID));
    item.SetEnergyConsumptionRateElectricity(wanted.electricity);
    item.SetEnergyConsumptionRateGas(wanted.gas);
    item.SetUseDeemedSavings(wanted.useDeemedSavings);
    item.SetDeemedSavingElectricity(wanted.deemedElectricity);
    return AreaItemToJSONBase64(&item);
}

class ProposalCase {
public:
    ProposalCase() { application.controlClasses = QStringList { QStringLiteral("Sensor") }; }

    TIBF_Area *area(int n, Nullable<qint32> count = {})
    {
        TIBF_Area *made = cases.newArea(file, QStringLiteral("Area %1").arg(n), count);
        made->SetCompareID(TextToGuid(AreaKey(n)));
        made->SetLastModifiedDate(DateTime::fromDateAndTime(QDate(2026, 5, 1), QTime(10, 59 - n)));
        return made;
    }

    TIBF_AreaItem *item(TIBF_Area *area, const char *hash, Nullable<qint32> count, double schedule = 0,
        double inPeak = 0, double electricity = 0, const char *classIdentifier = "Lamp")
    {
        TIBF_AreaItem *made = cases.newItem(area, QString::fromLatin1(hash), count);
        made->SetAreaItemHashID(QString::fromLatin1(hash));
        made->SetClassIdentifier(QString::fromLatin1(classIdentifier));
        made->SetOperating_Schedule(schedule);
        made->SetOperating_ScheduleInPeak(inPeak);
        made->SetEnergyConsumptionRateElectricity(electricity);
        made->SetLastModifiedDate(DateTime::fromDateAndTime(QDate(2026, 5, 1), QTime(9, 59 - ++m_items)));
        return made;
    }

    // Binds the engine to the file with these documents; "%N1" … stand for NewItemText(items[i]).
    void bind(QString measures, const QString &proposals = QString(), const std::vector<NewItem> &items = {})
    {
        for (size_t i = 0; i < items.size(); ++i)
            measures.replace(QStringLiteral("%N%1").arg(i + 1),
                NewItemText(items[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")));
        file->SetFileMeasures(measures);
        file->SetFileProposals(proposals);
        engine.SetFile(file);
    }

    // The entries of area n.
    TProposalViewItemDataList &entries(int n)
    {
        TProposalViewItemDataList *list = engine.GetAreaViewItemData(AreaKey(n));
        if (!list)
            throw Error(QStringLiteral("no collection for area %1").arg(n));
        return *list;
    }

    CaseStore cases;
    TestEngineApplication application;
    TIBF_File *file = cases.newFile();
    TMeasuresEngine engine;

private:
    int m_items = 0;
};

} // namespace kirn
