// What the synchronisation screen shows of each stage: the text when it starts, the prefix of its
// progress messages and the text when it has ended. Each text ends with a line break; a stage
// without texts answers empty ones.
#pragma once

#include "sync/vlx_sync_stage.h"

#include <QString>

namespace kirn {

struct SyncStageTexts {
    QString start;
    QString progressPrefix;
    QString end;
};

// The synchronisation screen's texts.
SyncStageTexts StageTextsOf(TVLXSyncStage stage);
// The welcome screen's texts: the same but for two end texts ("Updating Photos finished",
// "Uploading Photos finished").
SyncStageTexts WelcomeStageTextsOf(TVLXSyncStage stage);

// The account screen's logout run: connect, photo, file and activity uploads, disconnect; every
// other stage answers empty texts.
SyncStageTexts AccountStageTextsOf(TVLXSyncStage stage);

// A label's text as one log line: its CR LF pairs taken out.
QString LogLineOf(const QString &labelText);

} // namespace kirn
