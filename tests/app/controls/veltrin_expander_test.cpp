/*
 * Checks how the expander takes in child widgets, folds down to its header, and passes its check
 * state and badge values on to its styled parts. The tests find those parts by object name under
 * styleRoot() and tap or read them there. Folding hides the content panel and shrinks the whole
 * widget; unfolding has to bring back the height it had before.
 */
#include "app/controls/veltrin_expander.h"
#include "fixtures/tap.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Gives null when the style has no tool button of that name, so the caller asserts before the
// first tap.
QToolButton *expandButton(TVeltrinExpander &expander)
{
    return expander.styleRoot()->findChild<QToolButton *>(QStringLiteral("button"));
}

TEST(VeltrinExpanderTest, AControlPutOnTheExpanderGoesIntoTheContentPanel)
{
    TVeltrinExpander expander;
    auto *edit = new QLineEdit(&expander);
    // The edit was given the expander as its parent but must report the content panel. No events
    // are processed in between, so the move cannot wait for the event loop.
    EXPECT_EQ(edit->parentWidget(), expander.Content());
    EXPECT_EQ(expander.Content()->geometry(), QRect(0, 60, 200, 140));
}

TEST(VeltrinExpanderTest, FoldingKeepsTheHeaderAndUnfoldingRestoresTheHeight)
{
    TVeltrinExpander expander;
    expander.resize(300, 240);
    expander.show();
    QToolButton *button = expandButton(expander);
    ASSERT_NE(button, nullptr);

    kirn::Tap(button);
    EXPECT_FALSE(expander.IsExpanded());
    EXPECT_FALSE(expander.Content()->isVisible());
    // As high as the expand button reaches: its top margin plus its height, within the header.
    const QToolButton *styled = expandButton(expander);
    EXPECT_EQ(expander.height(), styled->mapTo(&expander, QPoint(0, 0)).y() + styled->height());
    EXPECT_LT(expander.height(), 60);

    kirn::Tap(expandButton(expander));
    EXPECT_TRUE(expander.IsExpanded());
    EXPECT_TRUE(expander.Content()->isVisible());
    EXPECT_EQ(expander.height(), 240);
    // The height of 240 less the 60 of the header leaves 180, and the width follows the resize to
    // 300.
    EXPECT_EQ(expander.Content()->geometry(), QRect(0, 60, 300, 180));
}

TEST(VeltrinExpanderTest, RestoreExpandedPutsTheCollapsedStateBackAfterStyling)
{
    TVeltrinExpander expander;
    expander.resize(300, 240);
    expander.SetIsExpanded(false);
    const int collapsed = expander.height();
    // Called while already collapsed, this must not take the collapsed height as the one to return
    // to: the later unfolding still has to give 240.
    expander.RestoreExpanded();
    EXPECT_EQ(expander.height(), collapsed);
    // The expander is not shown in this test, so isVisible() would be false whatever the panel's
    // state; isHidden() tells whether the panel itself was hidden.
    EXPECT_TRUE(expander.Content()->isHidden());
    expander.SetIsExpanded(true);
    EXPECT_EQ(expander.height(), 240);
}

TEST(VeltrinExpanderTest, UncheckingTheBoxDisablesTheContentAndReportsIt)
{
    TVeltrinExpander expander;
    expander.resize(300, 240);
    expander.SetShowCheck(true);
    auto *edit = new QLineEdit(&expander);
    expander.show();
    QSignalSpy changes(&expander, &TVeltrinExpander::OnCheckChange);
    auto *check = expander.styleRoot()->findChild<QCheckBox *>(QStringLiteral("checkbox"));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isVisible());
    EXPECT_TRUE(check->isChecked());

    Tap(check);
    EXPECT_FALSE(expander.IsChecked());
    // QWidget::isEnabled() is also false when an ancestor is disabled, so the edit reflects the
    // state of the panel that holds it.
    EXPECT_FALSE(edit->isEnabled());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().value<QObject *>(), &expander);

    // Set by code: the panel follows, but nothing is reported.
    expander.SetIsChecked(true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(changes.count(), 1);
}

TEST(VeltrinExpanderTest, BadgesShowTheirValuesAndStayTransparentUntilColoured)
{
    TVeltrinExpander expander;
    expander.show();
    auto *validation = expander.styleRoot()->findChild<QFrame *>(QStringLiteral("validationrectangle"));
    ASSERT_NE(validation, nullptr);
    EXPECT_FALSE(validation->isVisible());
    expander.SetShowValidation(true);
    expander.SetValidationCount(3);
    EXPECT_TRUE(validation->isVisible());
    EXPECT_TRUE(validation->styleSheet().contains(QStringLiteral("rgba(0, 0, 0, 0)")));
    // The value is read as alpha, red, green and blue bytes: FF, CC, 00, 00 becomes rgba(204, 0,
    // 0, 255).
    expander.SetValidationColor(0xFFCC0000);
    EXPECT_TRUE(validation->styleSheet().contains(QStringLiteral("rgba(204, 0, 0, 255)")));
    EXPECT_EQ(expander.styleRoot()->findChild<QLabel *>(QStringLiteral("validationtext"))->text(), QStringLiteral("3"));
    expander.SetShowListCount(true);
    expander.SetListBadgeText(QStringLiteral("12"));
    EXPECT_EQ(expander.styleRoot()->findChild<QLabel *>(QStringLiteral("listtext"))->text(), QStringLiteral("12"));
}

} // namespace
} // namespace kirn
