/*
 * Looks up a tag's override with a linear search and turns whole group documents into column text
 * and back through the shared JSON helpers.
 */
#include "model/json/transformation_groups.h"

#include "model/json/column_document.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(OverrideEnergyReduction)
KIRN_DEFINE_JSON_MODEL(OverrideEnergyReductions)
KIRN_DEFINE_JSON_MODEL(TransformationGroup)
KIRN_DEFINE_JSON_MODEL(TransformationGroups)

OverrideEnergyReduction *OverrideEnergyReductions::FindTag(const QString &tag) const
{
    // When two tags differ only in case, such as "Fan" and "FAN", the earlier entry wins.
    for (qsizetype i = 0; i < overrides.size(); ++i) {
        if (overrides.at(i)->tag.compare(tag, Qt::CaseInsensitive) == 0)
            return overrides.at(i);
    }
    return nullptr;
}

std::unique_ptr<TransformationGroups> TransformationGroups::FromJsonString(const QString &text)
{
    return DocumentFromColumnText<TransformationGroups>(text);
}

QString TransformationGroups::ToJsonString() const
{
    return ObjectToJsonString(*this);
}

} // namespace kirn
