/*
 * Converts audit step documents to and from JSON text through the shared marshaller, and supplies
 * the entry that holds one step's data. Entries are looked up by script identifier and created on
 * first request. The caller gets a reference into the array, so what it changes there is part of
 * the next ToJSONString.
 */
#include "model/json/audit_scripts.h"

#include "model/json/json_marshaller.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(AuditScriptExpression)
KIRN_DEFINE_JSON_MODEL(JSONAuditScripts)
KIRN_DEFINE_JSON_MODEL(JSONAuditStepStateData)
KIRN_DEFINE_JSON_MODEL(JSONAuditScriptData)
KIRN_DEFINE_JSON_MODEL(JSONAuditScriptDataArray)

std::unique_ptr<JSONAuditScripts> JSONAuditScripts::FromJSONString(const QString &text)
{
    return DocumentFromJsonString<JSONAuditScripts>(text);
}

QString JSONAuditScripts::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

std::unique_ptr<JSONAuditStepStateData> JSONAuditStepStateData::CreateDefault()
{
    auto state = std::make_unique<JSONAuditStepStateData>();
    // Flags not set here stay false, so the left button has a glyph but is hidden.
    state->isVisible = true;
    state->isRightButtonVisible = true;
    state->isInfoButtonVisible = true;
    state->rightButtonText = QStringLiteral("Open...");
    state->infoButtonText = QStringLiteral("Info...");
    state->leftButtonGlyph = QStringLiteral("H");
    state->rightButtonGlyph = QStringLiteral("H");
    state->infoButtonGlyph = QStringLiteral("q");
    return state;
}

std::unique_ptr<JSONAuditStepStateData> JSONAuditStepStateData::FromJSONString(const QString &text)
{
    // Without this check the empty text would give a blank state, whose isVisible is false.
    if (text.isEmpty())
        return CreateDefault();
    return DocumentFromJsonString<JSONAuditStepStateData>(text);
}

QString JSONAuditStepStateData::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

std::unique_ptr<JSONAuditScriptDataArray> JSONAuditScriptDataArray::FromJSONString(const QString &text)
{
    return DocumentFromJsonString<JSONAuditScriptDataArray>(text);
}

QString JSONAuditScriptDataArray::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

JSONAuditScriptData &JSONAuditScriptDataArray::GetEnsuredData(const QString &scriptIdentifier, qint32 scriptOrder)
{
    for (const auto &item : items) {
        if (item->scriptID == scriptIdentifier) {
            // Blank, not the default state, so this step's row starts with isVisible false. The
            // entry's order is also left alone: one stored with 3 keeps 3 when scriptOrder is 5.
            if (!item->stateData)
                item->stateData = std::make_unique<JSONAuditStepStateData>();
            return *item;
        }
    }
    JSONAuditScriptData &data = items.appendNew();
    data.scriptID = scriptIdentifier;
    data.order = scriptOrder;
    data.stateData = JSONAuditStepStateData::CreateDefault();
    return data;
}

} // namespace kirn
