// The rules engine: evaluates a program's expression trees against flat value dictionaries copied
// from a file, its records, areas and items. Created per use and freed by its caller.
#pragma once

#include "model/json/expression.h"
#include "rules/result.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>

namespace kirn {

class TBOBaseObject;

// One lookup table of a program (lower-cased key, or "primary##secondary", to value text) and all
// tables of a program by lower-cased table name.
using TLookupTable = QHash<QString, QString>;
using TProgramLookupTables = QHash<QString, TLookupTable>;

class TExpressionEngine {
public:
    using TOperatorFunction = TResult (TExpressionEngine::*)(const Expression &ex);

    // Trees from the server are not bounded; deeper nesting than this evaluates to an error.
    static constexpr int kMaxExpressionDepth = 500;

    TExpressionEngine();
    ~TExpressionEngine();
    TExpressionEngine(const TExpressionEngine &) = delete;
    TExpressionEngine &operator=(const TExpressionEngine &) = delete;

    // ---- Evaluating trees ----
    // Against the prepared dictionaries: the current area and item dictionaries become those of
    // the given objects' identifiers (none when not set up) and stay in force afterwards.
    TResult CalculateExpression(const Expression *ex, const TBOBaseObject *theArea, const TBOBaseObject *theAreaItem);
    TResult CalculateExpressionInternal(const Expression *ex);
    TResult GetOperandValue(const Expression &ex, TResultDatatype requiredDataType, int operandindex);
    TResult GetOperand1Value(const Expression &ex, TResultDatatype requiredDataType);
    TResult GetOperand2Value(const Expression &ex, TResultDatatype requiredDataType);
    TResult GetOperand3Value(const Expression &ex, TResultDatatype requiredDataType);
    void RegisterOperators();

    TResult operatorAnd(const Expression &ex);
    TResult operatorOr(const Expression &ex);
    TResult operatorNot(const Expression &ex);
    TResult operatorEquals(const Expression &ex);
    TResult operatorNotEqual(const Expression &ex);
    TResult operatorGreaterThan(const Expression &ex);
    TResult operatorLessThan(const Expression &ex);
    TResult operatorGreaterOrEqual(const Expression &ex);
    TResult operatorLessOrEqual(const Expression &ex);
    TResult operatorAdd(const Expression &ex);
    TResult operatorSubtract(const Expression &ex);
    TResult operatorMultiply(const Expression &ex);
    TResult operatorDivide(const Expression &ex);
    TResult operatorSquareRoot(const Expression &ex);
    TResult operatorRaiseToPower(const Expression &ex);
    TResult operatorAssign(const Expression &ex);
    TResult operatorIfElse(const Expression &ex);
    TResult operatorTableLookup1(const Expression &ex);
    TResult operatorTableLookupDual(const Expression &ex);

    // ---- Rendering ----
    // "true" for no tree; otherwise operand 1, the operator and operand 2 separated by blanks.
    QString ExpressionToString(const Expression *ex) const;
    QString ExpressionToStringInternal(const Expression &ex) const;
    QString ParseOperand(const Expression &ex, int index) const;

    // ---- Fields ----
    QHash<QString, TOperatorFunction> operators;
    TResultDictionary fileData;
    // The current area and item dictionaries; either borrowed from the maps below, made by
    // CalculateExpressionLocalData for its duration, or the engine's working item dictionary.
    TResultDictionary *areaData = nullptr;
    TResultDictionary *areaItemData = nullptr;
    TResultDictionary buildingInfoData;
    TResultDictionary clientInfoData;
    TResultDictionary projectInfoData;
    std::map<QUuid, std::unique_ptr<TResultDictionary>> areasData;
    std::map<QUuid, std::unique_ptr<TResultDictionary>> areaItemsData;
    // Borrowed from the application's per-program tables; none until file data are set up.
    const TProgramLookupTables *programLookupTables = nullptr;

private:
    TResult literalAs(const QString &literal, TResultDatatype requiredDataType) const;
    const TResult *findVariable(const QString &key) const;
    TResult numberOperator(const Expression &ex, double (*op)(double, double), const char *errorText);
    TResult comparisonOperator(const Expression &ex, bool (*op)(double, double), const char *errorText);
    TResult staged(const Expression &ex, bool equals, const char *errorText);
    TResult tableLookup(const Expression &ex, bool dual);
    QString renderOperand(const Operand *operand, int depth) const;
    QString renderExpression(const Expression &ex, int depth) const;

    int m_depth = 0; // nesting of the tree being evaluated
};

} // namespace kirn
