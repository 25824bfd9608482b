/*
 * Turns INI text into a hash of sections, each holding a hash of keys, and answers look-ups from
 * it. load reads the whole file and hands it to parse, which fills the hash; the look-ups leave it
 * unchanged. Both sides lower-case the names, so the two must keep folding case in the same way.
 */
#include "helpers/ini_file.h"

#include <QFile>

namespace kirn {

IniFile IniFile::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(QString::fromUtf8(file.readAll()));
}

IniFile IniFile::parse(const QString &text)
{
    IniFile ini;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // trimmed() does not count a byte order mark as white space. Left in, it would hide the
        // "[" of a first header.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // This also takes off the "\r" that Windows line ends leave after the split.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            // Enters the section even if no key follows, so hasSection finds it. A repeated header
            // adds to the section already there.
            ini.m_sections[section];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines with no "=" or no key before it. The first "=" splits, so "key=a=b" has the
        // value "a=b".
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        // Keys above the first header go under the empty section name.
        auto &keys = ini.m_sections[section];
        if (!keys.contains(key)) // the first occurrence wins, as with the Windows reader
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return ini;
}

bool IniFile::hasSection(const QString &section) const
{
    return m_sections.contains(section.toLower());
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const auto it = m_sections.constFind(section.toLower());
    return it != m_sections.constEnd() && it->contains(key.toLower());
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto it = m_sections.constFind(section.toLower());
    if (it == m_sections.constEnd())
        return defaultValue;
    return it->value(key.toLower(), defaultValue);
}

bool IniFile::boolValue(const QString &section, const QString &key, bool defaultValue) const
{
    if (!hasKey(section, key))
        return defaultValue;
    const QString text = value(section, key).toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("no"))
        return false;
    // Any other integer counts too: "0" is false, "2" and "-1" are true. Text such as "maybe", or
    // an empty value, gives the default.
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : defaultValue;
}

} // namespace kirn
