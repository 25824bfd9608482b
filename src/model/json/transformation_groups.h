// A file's transformation groups: one group per proposal position, each with the transformations
// chosen for it and the custom control energy reductions that override the calculated ones.
#pragma once

#include "model/json/json_members.h"
#include "model/json/transformation.h"

#include <memory>

namespace kirn {

class OverrideEnergyReduction;
class OverrideEnergyReductions;
class TransformationGroup;
class TransformationGroups;

// clang-format off
#define KIRN_JSON_MEMBERS_OverrideEnergyReduction(E) \
    E(QString, tag) \
    E(double, value)

#define KIRN_JSON_MEMBERS_OverrideEnergyReductions(E) \
    E(JsonArray<OverrideEnergyReduction>, overrides)

#define KIRN_JSON_MEMBERS_TransformationGroup(E) \
    E(QString, id) \
    E(QString, name) \
    E(QString, description) \
    E(bool, chosen) \
    E(JsonArray<TransformationV1>, transformationsV1) \
    E(std::unique_ptr<OverrideEnergyReductions>, controlEnergyReductionOverride)

#define KIRN_JSON_MEMBERS_TransformationGroups(E) \
    E(JsonArray<TransformationGroup>, items)
// clang-format on

// The custom reduction in percent of one control tag; -1 when the calculated one holds.
class OverrideEnergyReduction : public ReflectedObject {
    KIRN_JSON_MODEL(OverrideEnergyReduction)
};

class OverrideEnergyReductions : public ReflectedObject {
    KIRN_JSON_MODEL(OverrideEnergyReductions)

public:
    // The override of the tag compared without regard to case, or none.
    OverrideEnergyReduction *FindTag(const QString &tag) const;
};

class TransformationGroup : public ReflectedObject {
    KIRN_JSON_MODEL(TransformationGroup)
};

class TransformationGroups : public ReflectedObject {
    KIRN_JSON_MODEL(TransformationGroups)

public:
    // Blank text and "null" give no groups; raises JsonReadError for text that is not a groups
    // document, so that unreadable text is never written back as an empty one.
    static std::unique_ptr<TransformationGroups> FromJsonString(const QString &text);
    QString ToJsonString() const;
};

} // namespace kirn
