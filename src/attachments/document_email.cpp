/*
 * Builds the text and attachment encoding of an e-mail, checks its addressing, and words the
 * status lines of a run. The functions keep no state: the first ones read the open file's
 * properties and client record, the others work on their arguments alone. The three status
 * functions cover the start, progress and end of a stage, and know only the connect, disconnect
 * and send stages.
 */
#include "attachments/document_email.h"

#include "app/shown_script_states.h"
#include "helpers/error.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"

namespace kirn {

QString EmailBodyFor(TIBF_File &file, const QString &documentName)
{
    std::unique_ptr<GlobalProperties> properties;
    try {
        // A parse error leaves the pointer null, so the code below skips the templates and writes
        // the greeting instead of failing.
        properties = GlobalProperties::CreateFromString(ShownGlobalScriptProperties(file));
    } catch (const Error &error) {
        LogBadColumnJson(
            file.GetClassInfo().name(), file.ID(), QStringLiteral("GlobalScriptProperties"), error.message());
    }
    if (properties) {
        // The order of the names is the priority. A template that exists with an empty value still
        // wins and gives an empty body.
        for (const QString &name :
            { QStringLiteral("emailTemplate_") + documentName, QStringLiteral("emailTemplate_default") })
            if (const GlobalProperty *property = properties->FindGlobalProperty(name))
                return property->value;
    }
    const TIBF_ClientInfo *client = file.ClientInfo();
    // Without a client the first line reads "Dear ,".
    return QStringList({ QStringLiteral("Dear ") + (client ? client->PreferredName() : QString()) + QLatin1Char(','),
                           QString(), QStringLiteral("attached to this email you will find the requested document."),
                           QString(), QStringLiteral("Best regards,") })
        .join(QLatin1Char('\n'));
}

QString ClientEmail(TIBF_File &file)
{
    const TIBF_ClientInfo *client = file.ClientInfo();
    return client ? client->EmailPrimary() : QString();
}

QString MimeBase64(const QByteArray &bytes)
{
    const QByteArray plain = bytes.toBase64();
    QString text;
    // Each 76 characters need two more for the line break, hence one per 38. 58 bytes encode to 80
    // characters, and 80 + 2 + 2 = 84 covers the 82 written.
    text.reserve(plain.size() + plain.size() / 38 + 2);
    for (qsizetype i = 0; i < plain.size(); i += 76) {
        // The break goes before each line but the first, so the text never ends in one.
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromLatin1(plain.mid(i, 76));
    }
    return text;
}

bool IsSendableEmail(const QString &recipient, const QString &subject)
{
    const auto hasBreak
        = [](const QString &text) { return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')); };
    return recipient.size() > 5 && !hasBreak(recipient) && !hasBreak(subject);
}

QStringList EmailStageStartLines(TVLXSyncStage stage, int stageIndex, int stageCount)
{
    // This line comes first for every stage; a stage not named below gets nothing more.
    QStringList lines { QStringLiteral("Processing step %1 of %2").arg(stageIndex).arg(stageCount) };
    if (stage == TVLXSyncStage::vlxssConnect)
        lines << QStringLiteral("Connecting to server...");
    else if (stage == TVLXSyncStage::vlxssDisConnect)
        lines << QStringLiteral("Disconnecting from server...");
    else if (stage == TVLXSyncStage::vlxssSendEmail)
        lines << QStringLiteral("Sending Email...");
    return lines;
}

QString EmailProgressLine(TVLXSyncStage stage, const QString &message)
{
    switch (stage) {
    case TVLXSyncStage::vlxssConnect:
        return QStringLiteral("Stage connect: ") + message;
    case TVLXSyncStage::vlxssDisConnect:
        return QStringLiteral("Stage disconnect: ") + message;
    case TVLXSyncStage::vlxssSendEmail:
        return QStringLiteral("Send Email:") + message;
    default:
        // Callers must expect an empty string for other stages, here and in the end line.
        return QString();
    }
}

QString EmailStageEndLine(TVLXSyncStage stage, bool succeeded, const QString &errorString)
{
    // Failure is tested before the stage, so it is reported even for stages without an end line of
    // their own.
    if (!succeeded)
        return QStringLiteral("Failed: ") + errorString;
    switch (stage) {
    case TVLXSyncStage::vlxssConnect:
        return QStringLiteral("Connected to server");
    case TVLXSyncStage::vlxssDisConnect:
        return QStringLiteral("Disconnected from server");
    case TVLXSyncStage::vlxssSendEmail:
        return QStringLiteral("Sending Email finished");
    default:
        return QString();
    }
}

} // namespace kirn
