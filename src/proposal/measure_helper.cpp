/*
 * Holds one measures document as an object tree: text is parsed into it, lookups hand out pointers
 * into it, and serialising it gives the text to store. Until a read succeeds there is no document,
 * and additions and deletions are then silently ignored.
 */
#include "proposal/measure_helper.h"

#include "proposal/document_items.h"

#include "helpers/guid_text.h"
#include "model/json/column_document.h"

namespace kirn {

TMeasureHelper::TMeasureHelper() = default;

TMeasureHelper::~TMeasureHelper() = default;

void TMeasureHelper::FromJSONString(const QString &jsonstring)
{
    // The parse ends before the assignment, so a throw leaves the old document in place; a success
    // frees it, and Measure pointers taken from it dangle.
    m_measures = DocumentFromColumnText<TMeasures>(jsonstring);
}

QString TMeasureHelper::ToJSONString() const
{
    return m_measures ? ObjectToJsonString(*m_measures) : QString();
}

Measure *TMeasureHelper::GetMeasure(const QString &id) const
{
    if (!m_measures)
        return nullptr;
    for (Measure *measure : Items(m_measures->items)) {
        if (measure->id == id)
            return measure;
    }
    return nullptr;
}

Measure *TMeasureHelper::GetMeasure(qsizetype index) const
{
    return m_measures ? m_measures->items.at(index) : nullptr;
}

void TMeasureHelper::AddMeasure(std::unique_ptr<Measure> newMeasure)
{
    if (!m_measures || !newMeasure)
        return;
    // Must come before the next line, which overwrites the identifier being kept.
    newMeasure->templateMeasureID = newMeasure->id;
    newMeasure->id = GuidToText(NewGuid());
    for (ManualIncentive *incentive : Items(newMeasure->manualIncentives))
        incentive->id = GuidToText(NewGuid());
    for (CalculatedIncentive *incentive : Items(newMeasure->calculatedIncentives))
        incentive->id = GuidToText(NewGuid());
    m_measures->items.append(std::move(newMeasure));
}

void TMeasureHelper::DeleteMeasure(const QString &measureID)
{
    if (!m_measures)
        return;
    for (qsizetype i = 0; i < m_measures->items.count(); ++i) {
        if (m_measures->items.at(i)->id == measureID) {
            m_measures->items.removeAt(i);
            return;
        }
    }
}

} // namespace kirn
