// The expression trees and scripts of a program's rules as they are kept in JSON: a node with an
// operator and up to three operands, an operand that is a variable, a literal or a nested node.
// A copy of a node copies the whole tree below it and shares nothing with the source.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

class Operand;
class Expression;

// clang-format off
#define KIRN_JSON_MEMBERS_Expression(E) \
    E(QString, _operator) \
    E(std::unique_ptr<Operand>, _operand1) \
    E(std::unique_ptr<Operand>, _operand2) \
    E(std::unique_ptr<Operand>, _operand3) \
    E(QString, resultStoragePropertyName)

#define KIRN_JSON_MEMBERS_Operand(E) \
    E(QString, _type) \
    E(QString, _variable) \
    E(QString, _literal) \
    E(std::unique_ptr<Expression>, _expression)

#define KIRN_JSON_MEMBERS_ScriptExpression(E) \
    E(QString, version) \
    E(QString, script) \
    E(QString, resultStoragePropertyName)
// clang-format on

class Expression : public ReflectedObject {
    KIRN_JSON_MODEL(Expression)

public:
    Expression();
    // Copies the operator, the result property and every operand with its whole tree.
    Expression(const Expression &source);
    Expression &operator=(const Expression &) = delete;
    ~Expression() override;
};

class Operand : public ReflectedObject {
    KIRN_JSON_MODEL(Operand)

public:
    Operand();
    // Copies type, variable and literal, and the nested expression with its whole tree.
    Operand(const Operand &source);
    Operand &operator=(const Operand &) = delete;
    ~Operand() override;
};

class ScriptExpression : public ReflectedObject {
    KIRN_JSON_MODEL(ScriptExpression)
};

// A copy of the tree, or none for none.
std::unique_ptr<Expression> CopyExpression(const Expression *source);

} // namespace kirn
