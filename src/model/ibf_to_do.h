// A to-do of a file; it may be an audit step whose script the rules engine runs.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIBF_File;

// clang-format off
#define KIRN_MEMBERS_TIBF_ToDo(E) \
    E(VALUE, bool, Completed, Tracked, (D, L, DisplayName("Completed")), ()) \
    E(REF, TIBF_File, Backlink, FBacklink, Tracked, (DisplayName("Backlink")), ()) \
    E(VALUE, QString, Task, Tracked, (D, L, DisplayName("Task"), StringSize(300)), ()) \
    E(VALUE, Nullable<bool>, IsAuditStep, Plain, (), ()) \
    E(VALUE, Nullable<QString>, AuditStepDetailText, Plain, (), ()) \
    E(VALUE, Nullable<QString>, AuditStepScript, Plain, (), ()) \
    E(VALUE, Nullable<QString>, AuditStepTitle, Plain, (), ()) \
    E(VALUE, Nullable<QString>, AuditStepStateData, Plain, (), ()) \
    E(VALUE, Nullable<QString>, AuditStepHTMLText, Plain, (), ())
// clang-format on

class TIBF_ToDo : public TBOBaseObject {
    KIRN_ENTITY(TIBF_ToDo, TBOBaseObject)
    KIRN_MEMBERS_TIBF_ToDo(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ibf_file.h"
