// A read-only INI-syntax file ("config.xml"). Values are taken as written: commas, backslashes,
// percent signs and quotes keep their meaning as plain characters, so passwords survive.
#pragma once

#include <QHash>
#include <QString>

namespace kirn {

class IniFile {
public:
    IniFile() = default;

    // A file that does not exist or cannot be read gives an empty file.
    static IniFile load(const QString &fileName);
    static IniFile parse(const QString &text);

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    // Sections and keys are compared ignoring case; a missing key gives defaultValue.
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool boolValue(const QString &section, const QString &key, bool defaultValue) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // lower-case section -> lower-case key -> value
};

} // namespace kirn
