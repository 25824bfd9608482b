// What the two places that e-mail PDF documents through the server share: the text of the e-mail
// from the program's templates, the attachment in MIME Base64, the check of recipient and subject,
// and the status lines of the short e-mail run.
#pragma once

#include "sync/vlx_sync_stage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kirn {

class TIBF_File;

// The global property "emailTemplate_" + the document's name, else "emailTemplate_default" (names
// compared ignoring case), else a greeting to the client's preferred name. Unreadable global
// properties give the greeting (logged).
QString EmailBodyFor(TIBF_File &file, const QString &documentName);
// The client's primary e-mail address; empty without a client record.
QString ClientEmail(TIBF_File &file);
// Base64 with CR LF after every 76 characters.
QString MimeBase64(const QByteArray &bytes);
// The recipient has more than five characters, and neither it nor the subject holds a line break.
bool IsSendableEmail(const QString &recipient, const QString &subject);
inline const QString kInvalidRecipientMessage = QStringLiteral("Please enter a valid email address to send to.");

// The status lines of the e-mail run's events.
QStringList EmailStageStartLines(TVLXSyncStage stage, int stageIndex, int stageCount);
QString EmailProgressLine(TVLXSyncStage stage, const QString &message);
QString EmailStageEndLine(TVLXSyncStage stage, bool succeeded, const QString &errorString);

} // namespace kirn
