// The rules engine's part of the engines the application object reaches through its interface:
// the before-delete rules of an area item about to be removed.
#pragma once

#include "app/case_engines.h"

namespace kirn {

class RulesCaseEngines : public CaseEngines {
public:
    void HandleOnBeforeItemDeleting(TIBF_File *file, TIBF_Area *area, TIBF_AreaItem *item) override;
};

} // namespace kirn
