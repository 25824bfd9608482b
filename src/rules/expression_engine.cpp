#include "rules/expression_engine.h"

namespace kirn {

TExpressionEngine::TExpressionEngine()
{
    RegisterOperators();
}

TExpressionEngine::~TExpressionEngine() = default;

} // namespace kirn
