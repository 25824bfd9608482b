// The logo cache: the logo files of the programs in the logo folder and the index
// "associations.json" beside them that maps each utility name to its logo file. The logo stage
// of a synchronisation merges the stored programs' logo lists into it and fetches the missing
// files; the report server asks it for a utility's logo. Each user makes its own, on its own
// thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace kirn {

class SyncDevice;

class TLogoHelper {
public:
    // `device` names the logo folder and the stored programs; none: the running program's.
    explicit TLogoHelper(SyncDevice *device = nullptr);

    // Loads the map from the index (creating the index {"items":[]} when there is none), keeping
    // the associations whose file is in the logo folder.
    void Initialize();
    // Merges every stored program's logos into the map (the program read last wins), saves the
    // index and returns the file names of the map that are not in the logo folder.
    QStringList IntegrateProgramAndFileLogos();
    // Replaces the index with the map, in one step: a reader sees the old or the new index whole.
    void Save();

    // The logo of the utility (exact name) as image; none when unknown or missing.
    std::unique_ptr<QImage> GetLogoBitmap(const QString &utilityName) const;
    // Its bytes; empty when unknown or missing.
    QByteArray GetLogoData(const QString &utilityName) const;

    const QMap<QString, QString> &associations() const { return m_associations; }
    QString IndexFileName() const;

    // A name that stays inside the logo folder: not empty, no folder part, not "." or "..".
    static bool IsPlainFileName(const QString &name);

private:
    // Adds or replaces the pairs of a logo list text; a text that is not such a list is logged
    // (naming `origin`) and taken as empty.
    void mergeLogos(const QString &text, const QString &origin, bool onlyExistingFiles);
    bool logoFileExists(const QString &fileName) const;

    SyncDevice *m_device;
    QString m_logoPath;
    QMap<QString, QString> m_associations;
};

} // namespace kirn
