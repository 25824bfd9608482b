#include "proposal/text_compare.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(TextCompareTest, TextsCompareLetterByLetterIgnoringCase)
{
    const struct {
        QString a;
        QString b;
        bool same;
    } cases[] = {
        { "", "", true },
        { "{0A1B2C3D-EEFF-4000-8000-00000000000A}", "{0a1b2c3d-eeff-4000-8000-00000000000a}", true },
        { "{0A1B2C3D-EEFF-4000-8000-00000000000A}", "{0a1b2c3d-eeff-4000-8000-00000000000b}", false },
        { "Lamp", "lamp ", false },
        { "Lamp", "Lam", false },
        { "", "a", false },
        { "@[`{", "@[`{", true }, // the neighbours of the letters are no letters
        { "@", "`", false },
        { "[", "{", false },
        { "Ärger über Öl", "äRGER ÜBER öL", true },
        { "Élan", "élan", true },
        { "Ωμέγα", "ΩΜΈΓΑ", true },
        { "Жар", "жАР", true },
        { "Straße", "STRASSE", false },
        { "ſ", "s", false }, // the long s lowers to itself
        { "\u212A", "k", true }, // the Kelvin sign lowers to k
        { "\u212A", "K", true },
        { "\u0130", "i", false }, // the capital I with dot lowers to i and a combining dot
        { "\u0130", "i\u0307", true },
        { "x\u0130", "X\u0130", true },
        { "abc\u00C4", "abc", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.a + " / " + c.b).toStdString());
        EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.same);
        EXPECT_EQ(SameTextIgnoringCase(c.b, c.a), c.same);
    }
}

// Every letter of the first plane against its upper, lower and folded forms gives the answer of
// lowering both in an English locale.
TEST(TextCompareTest, EveryLetterAgreesWithLoweringInTheLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    int disagreements = 0;
    for (char32_t code = 1; code < 0x10000; ++code) {
        if (code >= 0xD800 && code < 0xE000)
            continue;
        const QString letter = QString::fromUcs4(&code, 1);
        for (const QString &other : { letter.toUpper(), letter.toLower(), letter.toCaseFolded() }) {
            const bool expected = english.toLower(letter) == english.toLower(other);
            if (SameTextIgnoringCase(letter, other) != expected && ++disagreements <= 10)
                ADD_FAILURE() << "U+" << std::hex << unsigned(code) << " against " << other.toStdString();
        }
    }
    EXPECT_EQ(disagreements, 0);
}

} // namespace
} // namespace kirn
