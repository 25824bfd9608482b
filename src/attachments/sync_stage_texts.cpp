/*
 * Gives the wording for each stage of a synchronisation run and trims such wording for display.
 * SyncStageTexts picks a triple of start text, progress prefix and end text by stage, and MemoLine
 * strips the line ends from a text so that it fits on one line. The two functions do not call each
 * other and keep no state, so they may be called in any order.
 */
#include "attachments/sync_stage_texts.h"

namespace kirn {

// Builds a new triple on each call. The braces fill the fields by position as start,
// progressPrefix, end, so swapping two texts would still compile and show the wrong one.
TSyncStageTexts SyncStageTexts(TVLXSyncStage stage)
{
    using S = TVLXSyncStage;
    // fromLatin1 reads each byte as one character, so the literals must stay within Latin-1; a
    // UTF-8 text would come out garbled.
    const auto t = [](const char *text) { return Nullable<QString>(QString::fromLatin1(text)); };
    // Stands in the progressPrefix place of the stages that have a start and an end text but no
    // prefix.
    const Nullable<QString> none;
    switch (stage) {
    case S::vlxssConnect:
        return { t("Connecting to server...\r\n"), t("Stage connect: \r\n"), t("Connected to server\r\n") };
    case S::vlxssGetUser:
        return { t("Getting User Data...\r\n"), none, t("Getting User Data finished\r\n") };
    case S::vlxssGetDefinitions:
        return { t("Getting Definitions...\r\n"), none, t("Getting Definitions finished\r\n") };
    case S::vlxssGetValueListItems:
        return { t("Getting value List Items...\r\n"), t("Getting Value List Items: \r\n"),
            t("Getting Value List Items finished\r\n") };
    case S::vlxssGetAreaItems:
        return { t("Getting Catalog Items...\r\n"), t("Getting Catalog Items: \r\n"),
            t("Getting Catalog Items finished\r\n") };
    case S::vlxssGetPrograms:
        return { t("Getting Programs...\r\n"), t("Getting Programs: \r\n"), t("Getting Programs finished\r\n") };
    case S::vlxssGetFiles:
        return { t("Getting Files...\r\n"), t("Getting Files: \r\n"), t("Getting Files finished\r\n") };
    // Start text and prefix are the same for a single file, here and in vlxssPostCurrentFile.
    case S::vlxssGetSpecificFile:
        return { t("Getting File...\r\n"), t("Getting File...\r\n"), t("Getting File finished...\r\n") };
    case S::vlxssGetPhotos:
        return { t("Getting Photos and Documents...\r\n"), t("Getting Photos and Documents: \r\n"),
            t("Updating Photos and Documents finished\r\n") };
    case S::vlxssUpdateAreaItems:
        return { t("Updating Catalog Items...\r\n"), t("Updating Catalog Items: \r\n"),
            t("Updating Catalog Items finished\r\n") };
    case S::vlxssUpdateValueLists:
        return { t("Updating Value Lists...\r\n"), t("Updating Value Lists: \r\n"),
            t("Updating Value Lists finished\r\n") };
    case S::vlxssPostFiles:
        return { t("Uploading Files...\r\n"), t("Uploading Files: \r\n"), t("Uploading Files finished\r\n") };
    case S::vlxssPostCurrentFile:
        return { t("Uploading File...\r\n"), t("Uploading File...\r\n"), t("Uploading File finished...\r\n") };
    case S::vlxssPostPhotos:
        return { t("Uploading Photos and Documents...\r\n"), t("Uploading Photos and Documents: \r\n"),
            t("Uploading Photos and Documents finished\r\n") };
    case S::vlxssPostCurrentFilePhotos:
        return { t("Uploading Photos and Documents: \r\n"), t("Uploading Photos and Documents: \r\n"),
            t("Uploading Photos and Documents finished \r\n") };
    case S::vlxssDisConnect:
        return { t("Disconnecting from server...\r\n"), t("Stage disconnect: \r\n"),
            t("Disconnected from server\r\n") };
    case S::vlxssPostDownloadActivities:
        return { t("Posting Download Activities...\r\n"), t("Posting Download Activity: \r\n"),
            t("Posting Download Activities finished\r\n") };
    case S::vlxssPostUploadActivities:
        return { t("Posting Upload Activities...\r\n"), t("Posting Upload Activity: \r\n"),
            t("Posting Upload Activities finished\r\n") };
    case S::vlxssGetLogos:
        return { t("Getting Logos...\r\n"), t("Getting Logos:\r\n"), t("Getting Logos finished\r\n") };
    case S::vlxssUpdateUser:
        return { t("Updating User Data...\r\n"), none, t("Updating User Data finished\r\n") };
    // These stages are named rather than caught by a default label, so a compiler that checks enum
    // switches can report a newly added stage. They fall through to the triple with no texts set.
    case S::vlxssNone:
    case S::vlxssRehashFiles:
    case S::vlxssSendEmail:
        break;
    }
    return {};
}

// Removes the pair CR LF wherever it stands, not just at the end, and leaves a lone CR or LF
// alone. "Stage connect: \r\n" becomes "Stage connect: " with its trailing blank kept.
QString MemoLine(const QString &text)
{
    // A copy is needed because remove changes the string in place.
    QString line = text;
    line.remove(QStringLiteral("\r\n"));
    return line;
}

} // namespace kirn
