/*
 * Maps a synchronisation stage to the three texts a screen shows for it. StageTextsOf holds the
 * full table; the welcome and account variants call it and change or hold back single entries, so
 * a wording changed there reaches the other screens as well. The line breaks are added in one
 * helper, and LogLineOf takes them out again for the log.
 */
#include "screens/case/sync_stage_texts.h"

namespace kirn {

namespace {

// Shared by the code that adds the break and by LogLineOf, which removes exactly this pair; the
// two must stay the same.
const QString kLineBreak = QStringLiteral("\r\n");

// Builds one stage's texts from Latin-1 literals. For "Getting Logos..." the start becomes that
// text plus CR LF, while the prefix "Getting Logos:" is kept as it is.
SyncStageTexts texts(const char *start, const char *progressPrefix, const char *end)
{
    // An empty text stays empty instead of becoming a lone line break, so a caller can still tell
    // that there is nothing to show.
    const auto withBreak
        = [](const char *text) { return *text == '\0' ? QString() : QString::fromLatin1(text) + kLineBreak; };
    // A progress prefix is followed by the message on the next line, not by a break of its own.
    return { withBreak(start), QString::fromLatin1(progressPrefix), withBreak(end) };
}

} // namespace

SyncStageTexts StageTextsOf(TVLXSyncStage stage)
{
    using S = TVLXSyncStage;
    switch (stage) {
    case S::vlxssConnect:
        return texts("Connecting to server...", "Stage connect: ", "Connected to server");
    case S::vlxssGetUser:
        return texts("Getting User Data...", "", "Getting User Data finished");
    case S::vlxssGetDefinitions:
        return texts("Getting Definitions...", "", "Getting Definitions finished");
    case S::vlxssGetValueListItems:
        return texts("Getting value List Items...", "Getting Value List Items: ", "Getting Value List Items finished");
    case S::vlxssGetAreaItems:
        return texts("Getting Catalog Items...", "Getting Catalog Items: ", "Getting Catalog Items finished");
    case S::vlxssGetPrograms:
        return texts("Getting Programs...", "Getting Programs: ", "Getting Programs finished");
    case S::vlxssGetFiles:
        return texts("Getting Files...", "Getting Files: ", "Getting Files finished");
    case S::vlxssGetPhotos:
        return texts("Getting Photos and Documents...",
            "Getting Photos and Documents: ", "Updating Photos and Documents finished");
    case S::vlxssUpdateAreaItems:
        return texts("Updating Catalog Items...", "Updating Catalog Items: ", "Updating Catalog Items finished");
    case S::vlxssUpdateValueLists:
        return texts("Updating Value Lists...", "Updating Value Lists: ", "Updating Value Lists finished");
    case S::vlxssPostFiles:
        return texts("Uploading Files...", "Uploading Files: ", "Uploading Files finished");
    case S::vlxssPostPhotos:
        return texts("Uploading Photos and Documents...",
            "Uploading Photos and Documents: ", "Uploading Photos and Documents finished");
    case S::vlxssDisConnect:
        return texts("Disconnecting from server...", "Stage disconnect: ", "Disconnected from server");
    case S::vlxssPostDownloadActivities:
        return texts(
            "Posting Download Activities...", "Posting Download Activity: ", "Posting Download Activities finished");
    case S::vlxssPostUploadActivities:
        return texts("Posting Upload Activities...", "Posting Upload Activity: ", "Posting Upload Activities finished");
    case S::vlxssGetLogos:
        return texts("Getting Logos...", "Getting Logos:", "Getting Logos finished");
    case S::vlxssUpdateUser:
        return texts("Updating User Data...", "", "Updating User Data finished");
    // The stages without texts are named instead of being caught by a default, so that a compiler
    // can warn when a new stage has no case here.
    case S::vlxssNone:
    case S::vlxssGetSpecificFile:
    case S::vlxssPostCurrentFile:
    case S::vlxssPostCurrentFilePhotos:
    case S::vlxssRehashFiles:
    case S::vlxssSendEmail:
        break;
    }
    // Three empty strings, also for a value outside the enumeration.
    return {};
}

SyncStageTexts WelcomeStageTextsOf(TVLXSyncStage stage)
{
    // Starts from the full table, so only the two differing end texts are held here. For
    // vlxssGetPhotos the start stays "Getting Photos and Documents..." and only the end is
    // replaced.
    SyncStageTexts result = StageTextsOf(stage);
    if (stage == TVLXSyncStage::vlxssGetPhotos)
        result.end = QStringLiteral("Updating Photos finished") + kLineBreak;
    else if (stage == TVLXSyncStage::vlxssPostPhotos)
        result.end = QStringLiteral("Uploading Photos finished") + kLineBreak;
    return result;
}

SyncStageTexts AccountStageTextsOf(TVLXSyncStage stage)
{
    using S = TVLXSyncStage;
    switch (stage) {
    case S::vlxssPostPhotos:
        return texts("Uploading Photos...", "Uploading Photos: ", "Uploading Photos finished");
    case S::vlxssConnect:
    case S::vlxssPostFiles:
    case S::vlxssPostUploadActivities:
    case S::vlxssDisConnect:
        return StageTextsOf(stage);
    // Unlike StageTextsOf, a new stage falls silently into this case and shows nothing until it is
    // listed above.
    default:
        return {};
    }
}

QString LogLineOf(const QString &labelText)
{
    // QString::remove changes the string in place, so it works on a copy of the label's text.
    QString line = labelText;
    // Takes out each CR LF pair and puts nothing in its place: "a", CR LF, "b" becomes "ab". A CR
    // or LF standing alone stays.
    return line.remove(kLineBreak);
}

} // namespace kirn
