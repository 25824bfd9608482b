/*
 * Keeps which logo file belongs to which utility name, in memory and in an index file in the
 * device's logo folder. Initialize loads the index, IntegrateProgramAndFileLogos adds the lists of
 * the stored programs and writes the index back, and both fill the map through mergeLogos. The
 * getters read the image files on demand and find nothing until one of the two has set the folder.
 */
#include "sync/logo_helper.h"

#include "helpers/log.h"
#include "model/json/json_marshaller.h"
#include "sync/logo_models.h"
#include "sync/sync_device.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kirn {

namespace {

const QString kIndexName = QStringLiteral("associations.json");

} // namespace

// A null device means the application's own; a device passed in must outlive the helper.
TLogoHelper::TLogoHelper(SyncDevice *device)
    : m_device(device ? device : &ApplicationSyncDevice())
{
}

QString TLogoHelper::IndexFileName() const
{
    return QDir(m_device->LogoPath()).filePath(kIndexName);
}

bool TLogoHelper::IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
        && !name.contains(QChar(0));
}

bool TLogoHelper::logoFileExists(const QString &fileName) const
{
    return QFileInfo(QDir(m_logoPath).filePath(fileName)).isFile();
}

// A later entry replaces an earlier one of the same utility name, so stored programs win over the
// index. An unreadable list is logged and adds nothing.
void TLogoHelper::mergeLogos(const QString &text, const QString &origin, bool onlyExistingFiles)
{
    JSONProgramLogos logos;
    try {
        JsonStringToObject(text, logos);
    } catch (const Error &error) {
        Log(ltExcept,
            QStringLiteral("Logo list of %1 is not readable, taken as empty: %2").arg(origin, error.message()));
        return;
    }
    for (const auto &logo : logos.items) {
        if (!IsPlainFileName(logo->logoFilename)) {
            Log(ltExcept,
                QStringLiteral("Logo of %1 for \"%2\" is not a plain file name and is left out: %3")
                    .arg(origin, logo->utilityName, logo->logoFilename));
            continue;
        }
        if (onlyExistingFiles && !logoFileExists(logo->logoFilename))
            continue;
        m_associations.insert(logo->utilityName, logo->logoFilename);
    }
}

void TLogoHelper::Initialize()
{
    m_associations.clear();
    // Set before merging, because the test for existing files looks in this folder.
    m_logoPath = m_device->LogoPath();
    QFile index(IndexFileName());
    if (!index.exists()) {
        Save();
        return;
    }
    if (!index.open(QIODevice::ReadOnly)) {
        Log(ltExcept, QStringLiteral("Cannot read the logo index %1: %2").arg(index.fileName(), index.errorString()));
        return;
    }
    const QString text = QString::fromUtf8(index.readAll());
    // An empty index counts as an unreadable one: it is not the JSON object it must be.
    mergeLogos(text.isEmpty() ? QStringLiteral("-") : text, kIndexName, true);
}

QStringList TLogoHelper::IntegrateProgramAndFileLogos()
{
    m_logoPath = m_device->LogoPath();
    const QStringList texts = m_device->ProgramLogoTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString text = texts.at(i).trimmed();
        if (text.isEmpty() || text == QLatin1String("null"))
            continue;
        mergeLogos(text, QStringLiteral("stored program %1").arg(i + 1), false);
    }
    // Saved with the associations whose files are still missing; a later Initialize leaves out
    // those that have not arrived by then.
    Save();
    QStringList missing;
    for (auto it = m_associations.cbegin(); it != m_associations.cend(); ++it) {
        // A file that two utilities share is listed twice.
        if (!logoFileExists(it.value()))
            missing.append(it.value());
    }
    return missing;
}

void TLogoHelper::Save()
{
    JSONProgramLogos logos;
    for (auto it = m_associations.cbegin(); it != m_associations.cend(); ++it) {
        JSONProgramLogo &logo = logos.items.appendNew();
        logo.utilityName = it.key();
        logo.logoFilename = it.value();
    }
    QSaveFile index(IndexFileName());
    const QByteArray text = ObjectToJsonString(logos).toUtf8();
    // QSaveFile replaces the old index only on commit, so a failed write leaves it whole.
    if (!index.open(QIODevice::WriteOnly) || index.write(text) != text.size() || !index.commit())
        throw Error(QStringLiteral("Cannot write the logo index %1: %2").arg(index.fileName(), index.errorString()));
}

std::unique_ptr<QImage> TLogoHelper::GetLogoBitmap(const QString &utilityName) const
{
    const QByteArray bytes = GetLogoData(utilityName);
    if (bytes.isEmpty())
        return nullptr;
    auto image = std::make_unique<QImage>();
    if (!image->loadFromData(bytes))
        return nullptr;
    return image;
}

QByteArray TLogoHelper::GetLogoData(const QString &utilityName) const
{
    const auto it = m_associations.constFind(utilityName);
    // An empty path would make QDir look in the current directory.
    if (it == m_associations.cend() || m_logoPath.isEmpty())
        return {};
    QFile file(QDir(m_logoPath).filePath(it.value()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace kirn
