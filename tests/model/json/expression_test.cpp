/*
 * Checks that CopyExpression builds a tree of its own from an expression read from JSON. The
 * source holds an expression nested in its second operand, so a copy that shared nodes below the
 * top level would be noticed.
 */
#include "model/json/expression.h"
#include "model/json/json_marshaller.h"

#include "fixtures/qt_print.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(ExpressionTest, CopyDuplicatesTheWholeTreeAndOutlivesTheSource)
{
    const QString text = QStringLiteral(
        R"({"_operator":"+","_operand1":{"_type":"literal","_variable":"","_literal":"1","_expression":null},)"
        R"("_operand2":{"_type":"expression","_variable":"","_literal":"","_expression":{"_operator":"*",)"
        R"("_operand1":{"_type":"variable","_variable":"File.ZIP","_literal":"","_expression":null},)"
        R"("_operand2":null,"_operand3":null,"resultStoragePropertyName":"inner"}},)"
        R"("_operand3":null,"resultStoragePropertyName":"F1"})");
    auto source = DocumentFromJsonString<Expression>(text);
    const Expression *sourceInner = source->_operand2->_expression.get();

    auto copy = CopyExpression(source.get());
    ASSERT_TRUE(copy->_operand2 && copy->_operand2->_expression);
    EXPECT_NE(copy->_operand2->_expression.get(), sourceInner);
    EXPECT_FALSE(copy->_operand3);
    // The source goes away before the copy's inner nodes are read, so the reads below depend on
    // memory the copy owns. From here sourceInner dangles and must not be dereferenced.
    source.reset();
    EXPECT_EQ(copy->_operand2->_expression->_operand1->_variable, QStringLiteral("File.ZIP"));
    EXPECT_EQ(ObjectToJsonString(*copy), text);
    // A null source gives a null copy, so an absent expression needs no check before the call.
    EXPECT_EQ(CopyExpression(nullptr), nullptr);
}

} // namespace
} // namespace kirn
