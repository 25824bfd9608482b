// The audit steps of a program (their scripts and the file types they apply to), the data each
// step leaves in a file, and the state of a step's row and buttons.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_AuditScriptExpression(E) \
    E(QString, version) \
    E(qint32, order) \
    E(bool, evaluateOnFTSiteAssessmentData) \
    E(bool, evaluateOnFTProposalData) \
    E(bool, evaluateOnFTInstallationData) \
    E(bool, evaluateOnFTVerificationData) \
    E(bool, evaluateOnFTSiteAssessmentDataNoTransformations) \
    E(bool, evaluateOnFTInstallationDataNoTransformations) \
    E(bool, evaluateOnFTVerificationDataNoTransformations) \
    E(bool, evaluateOnFTCallbackNoTransformations) \
    E(bool, evaluateOnFTMonitorInspection) \
    E(QString, script) \
    E(QString, title) \
    E(QString, scriptID)

#define KIRN_JSON_MEMBERS_JSONAuditScripts(E) \
    E(JsonArray<AuditScriptExpression>, scripts)

#define KIRN_JSON_MEMBERS_JSONAuditStepStateData(E) \
    E(bool, isCompleted) \
    E(bool, isEnabled) \
    E(bool, isVisible) \
    E(bool, isLeftButtonVisible) \
    E(bool, isRightButtonVisible) \
    E(bool, isInfoButtonVisible) \
    E(QString, leftButtonText) \
    E(QString, rightButtonText) \
    E(QString, infoButtonText) \
    E(QString, leftButtonGlyph) \
    E(QString, rightButtonGlyph) \
    E(QString, infoButtonGlyph)

#define KIRN_JSON_MEMBERS_JSONAuditScriptData(E) \
    E(qint32, order) \
    E(QString, scriptID) \
    E(QString, detailText) \
    E(QString, html) \
    E(std::unique_ptr<JSONAuditStepStateData>, stateData)

#define KIRN_JSON_MEMBERS_JSONAuditScriptDataArray(E) \
    E(JsonArray<JSONAuditScriptData>, items)
// clang-format on

class AuditScriptExpression : public ReflectedObject {
    KIRN_JSON_MODEL(AuditScriptExpression)
};

class JSONAuditScripts : public ReflectedObject {
    KIRN_JSON_MODEL(JSONAuditScripts)

public:
    // The empty text gives an empty document; raises JsonReadError for other text that is not one.
    static std::unique_ptr<JSONAuditScripts> FromJSONString(const QString &text);
    QString ToJSONString() const;
};

// A new state is blank: every flag false, every text empty.
class JSONAuditStepStateData : public ReflectedObject {
    KIRN_JSON_MODEL(JSONAuditStepStateData)

public:
    // The state of a step that has not run yet: visible, right button "Open..." and info button
    // "Info..." shown.
    static std::unique_ptr<JSONAuditStepStateData> CreateDefault();
    // The empty text gives the default state; other text holds exactly what it says.
    static std::unique_ptr<JSONAuditStepStateData> FromJSONString(const QString &text);
    QString ToJSONString() const;
};

class JSONAuditScriptData : public ReflectedObject {
    KIRN_JSON_MODEL(JSONAuditScriptData)
};

class JSONAuditScriptDataArray : public ReflectedObject {
    KIRN_JSON_MODEL(JSONAuditScriptDataArray)

public:
    static std::unique_ptr<JSONAuditScriptDataArray> FromJSONString(const QString &text);
    QString ToJSONString() const;
    // The first entry of exactly that script identifier (given a blank state when it has none),
    // or a new entry with the default state appended at the end.
    JSONAuditScriptData &GetEnsuredData(const QString &scriptIdentifier, qint32 scriptOrder);
};

} // namespace kirn
