/*
 * Copies expression trees by mutual recursion: an Expression copies its operands, an Operand
 * copies its nested expression, and an empty pointer ends the branch.
 */
#include "model/json/expression.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(Expression)
KIRN_DEFINE_JSON_MODEL(Operand)
KIRN_DEFINE_JSON_MODEL(ScriptExpression)

namespace {

std::unique_ptr<Operand> copyOperand(const std::unique_ptr<Operand> &source)
{
    return source ? std::make_unique<Operand>(*source) : nullptr;
}

} // namespace

// The special members are defined here, where both classes are complete, because destroying a
// unique_ptr needs the complete type.
Expression::Expression() = default;

// The copy is written out by hand, so a member added to the model has to be added here too.
Expression::Expression(const Expression &source)
    : ReflectedObject(source)
    , _operator(source._operator)
    , _operand1(copyOperand(source._operand1))
    , _operand2(copyOperand(source._operand2))
    , _operand3(copyOperand(source._operand3))
    , resultStoragePropertyName(source.resultStoragePropertyName)
{
}

Expression::~Expression() = default;

Operand::Operand() = default;

Operand::Operand(const Operand &source)
    : ReflectedObject(source)
    , _type(source._type)
    , _variable(source._variable)
    , _literal(source._literal)
    , _expression(CopyExpression(source._expression.get()))
{
}

Operand::~Operand() = default;

std::unique_ptr<Expression> CopyExpression(const Expression *source)
{
    return source ? std::make_unique<Expression>(*source) : nullptr;
}

} // namespace kirn
