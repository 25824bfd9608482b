/*
 * Converts the dynamic-visibility column to a model and back through whichever model services are
 * installed, treating null and empty text as a new model before any parsing.
 */
#include "model/record_support.h"

#include "model/model_services.h"

namespace kirn {

DynamicVisibilitiesPtr DynamicVisibilitiesFromColumn(const Nullable<QString> &column)
{
    if (column.isNull() || column.value().isEmpty())
        return GModelServices().NewDynamicVisibilities();
    return GModelServices().ReadDynamicVisibilities(column.value());
}

QString DynamicVisibilitiesColumnText(const JSONDynamicVisibilities *visibilities)
{
    return visibilities ? GModelServices().WriteDynamicVisibilities(*visibilities) : QString();
}

} // namespace kirn
