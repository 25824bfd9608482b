#include "rules/expression_engine.h"

#include "helpers/log.h"
#include "model/json/audit_scripts.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/global_properties.h"
#include "platform/script/interpreter.h"
#include "rules/data_accessor.h"
#include "rules/data_accessor_utilities.h"

namespace kirn {

TExpressionEngine::TExpressionEngine()
{
    RegisterOperators();
}

TExpressionEngine::~TExpressionEngine()
{
    try {
        writeBackDynamicUIConfiguration();
    } catch (const std::exception &error) {
        Log(ltExcept, QStringLiteral("TExpressionEngine.Destroy: %1").arg(QString::fromUtf8(error.what())));
    }
    // The interpreter lets go of the objects it published before they go.
    scripter.reset();
}

} // namespace kirn
