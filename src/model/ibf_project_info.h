// The project record of a file: generic slots only, with script expressions, dynamic-visibility
// JSON and notes. A file starts without one.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// clang-format off
#define KIRN_MEMBERS_TIBF_ProjectInfo(E) \
    E(VALUE, Nullable<QString>, ClassIdentifier, Tracked, (DisplayName("Class Identifier"), DetailView(false), ListView(false)), ()) \
    E(VALUE, Nullable<QString>, DynamicVisibility, Tracked, (X), ()) \
    E(VALUE, Nullable<QString>, Notes, Plain, (X), ()) \
    E(SLOTS, SExpressions, 5, Plain, (), ()) \
    E(SLOTS, SUnlimited, 1, Plain, (), ()) \
    E(SLOTS, S8000, 1, Tracked, (), ()) \
    E(SLOTS, S100, 30, Tracked, (), ()) \
    E(SLOTS, F, 30, Tracked, (), ()) \
    E(SLOTS, I, 30, Tracked, (), ()) \
    E(SLOTS, B, 30, Direct, (), ())
// clang-format on

class TIBF_ProjectInfo : public TBOBaseObject {
    KIRN_ENTITY(TIBF_ProjectInfo, TBOBaseObject)
    KIRN_MEMBERS_TIBF_ProjectInfo(KIRN_DECLARE)

        public :
        // The class identifier, or an empty text: project records have no default mapping.
        QString GetClassIdentifier() const override
    {
        return FClassIdentifier.valueOrDefault();
    }
    QStringList GetSExpressions() const override;
    DynamicVisibilitiesPtr GetDynamicVisibilities() const override;
    void SetDynamicVisibilities(const JSONDynamicVisibilities *value) override;
};

} // namespace kirn
