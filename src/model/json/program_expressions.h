// The rule sets of a program per class of business object (expression trees and scripts with the
// events and file types on which they run), and the program's report templates.
#pragma once

#include "model/json/expression.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_Expressions(E) \
    E(bool, importBasicFileData) \
    E(bool, importCompleteFileData) \
    E(bool, isJSONResult) \
    E(bool, isStoreResultInItem) \
    E(QString, jsonResultPropertyName) \
    E(bool, evaluateOnAddToArea) \
    E(bool, evaluateOnItemInfoButton) \
    E(QString, evaluateOnItemInfoButtonText) \
    E(bool, evaluateOnItemInfoClose) \
    E(bool, evaluateOnProposalCalculation) \
    E(bool, evaluateOnItemInfoPropertyChange) \
    E(bool, evaluateOnIsCompleteQuery) \
    E(bool, evaluateOnBeforeItemDeleting) \
    E(bool, evaluateOnItemInfoOpen) \
    E(bool, evaluateOnFTSiteAssessmentData) \
    E(bool, evaluateOnFTProposalData) \
    E(bool, evaluateOnFTInstallationData) \
    E(bool, evaluateOnFTVerificationData) \
    E(bool, evaluateOnFTSiteAssessmentDataNoTransformations) \
    E(bool, evaluateOnFTInstallationDataNoTransformations) \
    E(bool, evaluateOnFTVerificationDataNoTransformations) \
    E(bool, evaluateOnFTCallbackNoTransformations) \
    E(bool, evaluateOnFTMonitorInspection) \
    E(QString, classIdentifier) \
    E(bool, isExisting) \
    E(JsonArray<Expression>, _expressions) \
    E(JsonArray<ScriptExpression>, _scriptExpressions)

#define KIRN_JSON_MEMBERS_JSONProgramExpressions(E) \
    E(JsonArray<Expressions>, items)

#define KIRN_JSON_MEMBERS_ProgramReport(E) \
    E(QString, id) \
    E(QString, title) \
    E(QString, content)

#define KIRN_JSON_MEMBERS_ProgramReports(E) \
    E(JsonArray<ProgramReport>, reports)
// clang-format on

class Expressions : public ReflectedObject {
    KIRN_JSON_MODEL(Expressions)
};

class JSONProgramExpressions : public ReflectedObject {
    KIRN_JSON_MODEL(JSONProgramExpressions)

public:
    // The empty text gives an empty document; raises JsonReadError for other text that is not one.
    static std::unique_ptr<JSONProgramExpressions> FromJSONString(const QString &text);
    QString ToJSONString() const;
};

class ProgramReport : public ReflectedObject {
    KIRN_JSON_MODEL(ProgramReport)
};

class ProgramReports : public ReflectedObject {
    KIRN_JSON_MODEL(ProgramReports)
};

} // namespace kirn
