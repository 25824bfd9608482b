// Photo references of business objects: "mobile://" plus the file name for a photo made on this
// device, "portal://" plus the file name for one the server holds; and the comma-separated list
// form in which such references are kept.
#pragma once

#include <QString>
#include <QStringList>

namespace kirn {

class TEncodeDecodeBase {
public:
    // Loads `data` from comma-separated text; entries may be enclosed in double quotes (a quote
    // inside such an entry is doubled).
    void FromString(const QString &text);
    // `data` as comma-separated text; entries holding blanks, commas or double quotes (and empty
    // entries) are enclosed in double quotes.
    QString ToString() const;

    QStringList data;
};

class TPhotosEncodeDecode : public TEncodeDecodeBase {
public:
    // The reference starts with "mobile", letter case ignored.
    static bool IsMobile(const QString &uri);
    // The reference without every "mobile://" and then every "portal://" (case-sensitive), blanks
    // and control characters trimmed from both ends.
    static QString PhotoFileName(const QString &uri);
    // Rewrites the reference to "portal://" plus its file name.
    static void SetToPortalURI(QString &uri);
};

} // namespace kirn
