// The version information of a program file. The running program carries the numbers and texts
// the build gave it; any other file has none (its numbers are 0, its texts empty).
#pragma once

#include <QString>

namespace kirn {

class TWindowsVersionInfo {
public:
    explicit TWindowsVersionInfo(const QString &strExeName);

    bool IsInitialized() const { return FIsInitialized; }
    int Major() const { return FIsInitialized ? m_major : 0; }
    int Minor() const { return FIsInitialized ? m_minor : 0; }
    int Release() const { return FIsInitialized ? m_release : 0; }
    int Build() const { return FIsInitialized ? m_build : 0; }
    // "%d.%d.%d.%d"
    QString FileVersion() const;

    bool Is_Debug() const { return hasFlag(kDebug); }
    bool Is_PreRelease() const { return hasFlag(kPreRelease); }
    bool Is_Patched() const { return hasFlag(kPatched); }
    bool Is_PrivateBuild() const { return hasFlag(kPrivateBuild); }
    bool Is_SpecialBuild() const { return hasFlag(kSpecialBuild); }

    QString Company() const { return GetVersionEntrys(QStringLiteral("CompanyName")); }
    QString Description() const { return GetVersionEntrys(QStringLiteral("FileDescription")); }
    QString InternalName() const { return GetVersionEntrys(QStringLiteral("InternalName")); }
    QString OriginalFileName() const { return GetVersionEntrys(QStringLiteral("OriginalFilename")); }
    QString ProductName() const { return GetVersionEntrys(QStringLiteral("ProductName")); }
    QString ProductVersion() const { return GetVersionEntrys(QStringLiteral("ProductVersion")); }
    QString Comment() const { return GetVersionEntrys(QStringLiteral("Comments")); }
    QString LegalCopyright() const { return GetVersionEntrys(QStringLiteral("LegalCopyright")); }
    QString TradeMark() const { return QString(); }

    // One text of the version information; empty when there is none.
    QString GetVersionEntrys(const QString &key) const;

private:
    static constexpr unsigned kDebug = 0x1;
    static constexpr unsigned kPreRelease = 0x2;
    static constexpr unsigned kPatched = 0x4;
    static constexpr unsigned kPrivateBuild = 0x8;
    static constexpr unsigned kSpecialBuild = 0x20;

    void Init(const QString &fileName);
    bool hasFlag(unsigned flag) const { return FIsInitialized && (m_flags & m_flagsMask & flag) != 0; }

    bool FIsInitialized = false;
    int m_major = 0;
    int m_minor = 0;
    int m_release = 0;
    int m_build = 0;
    unsigned m_flags = 0;
    unsigned m_flagsMask = 0;
};

// The build number of the running program as decimal text ("0" without version information).
QString GetAppVersionWindows();

} // namespace kirn
