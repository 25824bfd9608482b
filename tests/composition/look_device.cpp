/*
 * Runs the program inside the test process, drives its widgets by object name, and reads or
 * changes its SQLite file through separate connections. Since stored and execute open the file
 * anew on each call, they see what the program has committed, not what it still holds in memory.
 */
#include "look_device.h"

#include "fixtures/tap.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/case/sync_at_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {

QString LookDevice::databaseFile() const
{
    return QDir(documentsFolder()).filePath(QStringLiteral("KIRN/KIRN.sdb"));
}

void LookDevice::start(std::optional<TSyncRunKind> syncAtStart)
{
    buildProgram();
    runDone = false;
    runSucceeded = false;
    if (syncAtStart) {
        // Arranged before the window is shown. The callback writes through this, so the device
        // must outlive the run.
        ArrangeSyncAtStart(m_program->application(), *syncAtStart, [this](bool success) {
            runSucceeded = success;
            runDone = true;
        });
    }
    showProgram();
}

QString LookDevice::stored(const QString &sql) const
{
    mapper::Database check(databaseFile());
    mapper::Statement query(check, sql);
    QStringList rows;
    while (query.step()) {
        QStringList columns;
        // A null column prints as NULL, so the row (1, null) reads "1|NULL".
        for (int column = 0; column < query.columnCount(); ++column)
            columns << (query.columnIsNull(column) ? QStringLiteral("NULL") : query.columnText(column));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

void LookDevice::execute(const QString &sql) const
{
    mapper::Database change(databaseFile());
    mapper::Statement statement(change, sql);
    statement.step();
}

void TapNamed(LookDevice &device, const QString &objectName)
{
    QWidget *widget = nullptr;
    // Looks the widget up again on each try, for up to 20 seconds. A failed assertion leaves only
    // this function, so the caller goes on unless it checks.
    ASSERT_TRUE(device.waitFor([&] { return (widget = device.find<QWidget>(objectName)) != nullptr; }, 20000))
        << objectName.toStdString();
    Tap(widget);
    QCoreApplication::processEvents();
}

void TypeInto(LookDevice &device, const QString &objectName, const QString &text)
{
    auto *edit = device.find<QLineEdit>(objectName);
    ASSERT_NE(edit, nullptr) << objectName.toStdString();
    edit->setFocus();
    // With the old text selected, the first key replaces it; an empty text sends no key and leaves
    // the box as it was.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace kirn
