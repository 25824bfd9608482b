// The texts a screen that follows a synchronisation run shows for each stage: at its start, before
// each progress message and at its successful end. Each ends with CR LF, which a memo line drops.
#pragma once

#include "helpers/nullable.h"
#include "sync/vlx_sync_stage.h"

#include <QString>

namespace kirn {

struct TSyncStageTexts {
    Nullable<QString> start;
    Nullable<QString> progressPrefix;
    Nullable<QString> end;
};

// The texts of the stage; a stage without an entry leaves the label as it is.
TSyncStageTexts SyncStageTexts(TVLXSyncStage stage);

// The text as one memo line: every CR LF removed.
QString MemoLine(const QString &text);

} // namespace kirn
