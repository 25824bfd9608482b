/*
 * Compares the version information in the running test program with the constants of the build,
 * and checks the values given when there is nothing to read.
 */
#include "app/version_info.h"

#include "helpers/kirn_version.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(WindowsVersionInfoTest, TheRunningProgramCarriesTheBuildsVersion)
{
    const TWindowsVersionInfo info(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(info.IsInitialized());
    EXPECT_EQ(info.FileVersion(),
        QStringLiteral("%1.%2.%3.%4").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRelease).arg(kBuildNumber));
    EXPECT_EQ(info.Build(), kBuildNumber);
    EXPECT_EQ(info.ProductName(), QStringLiteral("KIRN"));
    EXPECT_EQ(info.TradeMark(), QString());
    EXPECT_FALSE(info.Is_PreRelease());
    // This function gives the build number alone, not the version in four parts.
    EXPECT_EQ(GetAppVersionWindows(), QString::number(kBuildNumber));
}

TEST(WindowsVersionInfoTest, AFileWithoutVersionInformationGivesZerosAndEmptyTexts)
{
    QTemporaryDir folder;
    // No such file is created in the folder. The object can still be built and its getters called,
    // so IsInitialized is what tells missing information from a real version 0.0.0.0.
    const TWindowsVersionInfo info(folder.filePath(QStringLiteral("other.exe")));
    EXPECT_FALSE(info.IsInitialized());
    EXPECT_EQ(info.FileVersion(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(info.Build(), 0);
    EXPECT_EQ(info.ProductName(), QString());
    EXPECT_EQ(info.Description(), QString());
    EXPECT_FALSE(info.Is_Debug());
}

} // namespace
} // namespace kirn
