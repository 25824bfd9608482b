// What the looking-only sweep taps: the ways out of a screen or dialog (its back arrow and its
// Done, OK, Cancel and Close buttons) and the controls that open a dialog inside the window (its
// buttons, and the buttons inside the rows of its lists), each found again by name after the
// screen was brought back, and tapped through the window as a finger does.
#pragma once

#include "components/list_item.h"
#include "components/list_view.h"
#include "components/multi_detail_objects.h"
#include "screens/inventory/more_menu_entry.h"
#include "tap_sweep.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <optional>

namespace kirn {

// A control the sweep taps: a button by object name, the button of one row of a list, or a cell of
// the first row of a grid; then, when it names one, the entry of the menu the tap opened.
struct LookControl {
    QString button;
    QString list;
    int row = -1;
    QString rowObject;
    QString grid;
    int column = -1;
    QString menuEntry;
    QString description;

    bool isRowButton() const { return !list.isEmpty(); }
    bool isCell() const { return !grid.isEmpty(); }
};

// A way out of a screen or dialog: what its buttons say, not what they are named (the
// synchronisation screen's "btnOk" starts a run).
inline bool IsWayOut(const QAbstractButton *button)
{
    static const QStringList kTexts = { QStringLiteral("done"), QStringLiteral("ok"), QStringLiteral("cancel"),
        QStringLiteral("close"), QStringLiteral("back") };
    const QString text = button->text().trimmed().toLower().remove(QLatin1Char('&'));
    return kTexts.contains(text) || button->objectName() == u"btnLeft";
}

inline QString WayOutName(const QAbstractButton *button)
{
    if (button->objectName() == u"btnLeft")
        return QStringLiteral("back");
    return QStringLiteral("\"%1\"").arg(button->text().trimmed());
}

// The layer's lists, by name when one is given. The list class has no meta-object of its own, so a
// QObject cast would take any widget for one.
inline QList<TVOCustomListView *> ListsOf(QWidget *layer, const QString &name = QString())
{
    QList<TVOCustomListView *> lists;
    for (QWidget *widget : layer->findChildren<QWidget *>(name))
        if (auto *list = dynamic_cast<TVOCustomListView *>(widget))
            lists << list;
    return lists;
}

inline bool Tappable(QAbstractButton *button)
{
    if (!button->isVisible() || !button->isEnabled() || button->objectName().isEmpty())
        return false;
    QString receiver;
    return TapSweepReaches(button, TapSweepVisibleRect(button, button->rect()).center(), &receiver);
}

// The visible, enabled buttons of the layer that a tap reaches, ways out or the others.
inline QList<LookControl> LookButtons(QWidget *layer, bool waysOut)
{
    QList<LookControl> controls;
    QStringList seen;
    for (QAbstractButton *button : layer->findChildren<QAbstractButton *>()) {
        if (!Tappable(button) || IsWayOut(button) != waysOut || seen.contains(button->objectName()))
            continue;
        if (!waysOut && TapSweepLeavesAlone(button))
            continue;
        seen << button->objectName();
        LookControl control;
        control.button = button->objectName();
        control.description = waysOut ? WayOutName(button) : TapSweepDescription(button);
        controls << control;
    }
    return controls;
}

// The buttons inside the first rows of the layer's lists that say what they do ("View"), save the
// ones the tap sweep leaves alone ("Remove").
inline QList<LookControl> LookRowButtons(QWidget *layer, int rows = 3)
{
    QList<LookControl> controls;
    for (TVOCustomListView *list : ListsOf(layer)) {
        if (!list->isVisible() || list->objectName().isEmpty())
            continue;
        for (int row = 0; row < list->ItemCount() && row < rows; ++row) {
            TVOListItemObjects &objects = list->GetItem(row)->Objects();
            for (int index = 0; index < objects.Count(); ++index) {
                auto *button = dynamic_cast<TVOListItemActionButton *>(objects.GetObject(index));
                if (!button || !button->InstanceData() || !button->InstanceData()->Visible
                    || button->InstanceData()->Text.isEmpty())
                    continue;
                QPushButton probe;
                probe.setText(button->InstanceData()->Text);
                if (TapSweepLeavesAlone(&probe))
                    continue;
                LookControl control;
                control.list = list->objectName();
                control.row = row;
                control.rowObject = button->Name();
                control.description = QStringLiteral("\"%1\" of row %2 of '%3'")
                                          .arg(button->InstanceData()->Text)
                                          .arg(row + 1)
                                          .arg(list->objectName());
                controls << control;
            }
        }
    }
    return controls;
}

// The cells of the first row of the layer's grids: a tap on one may open a dialog (a price, an
// incentive) or act at once (a choice switched), which the sweep tells apart by what it sees.
inline QList<LookControl> LookCells(QWidget *layer)
{
    QList<LookControl> controls;
    for (QAbstractItemView *grid : layer->findChildren<QAbstractItemView *>()) {
        if (!grid->isVisible() || grid->objectName().isEmpty() || qobject_cast<QHeaderView *>(grid)
            || grid->model() == nullptr || grid->model()->rowCount(grid->rootIndex()) == 0)
            continue;
        for (int column = 0; column < grid->model()->columnCount(grid->rootIndex()); ++column) {
            if (grid->visualRect(grid->model()->index(0, column, grid->rootIndex())).isEmpty())
                continue;
            LookControl control;
            control.grid = grid->objectName();
            control.column = column;
            control.description = QStringLiteral("cell %1 of the first row of '%2'").arg(column + 1).arg(control.grid);
            controls << control;
        }
    }
    return controls;
}

// Taps the control, found again in the layer, through the window; false when it is not there or
// a tap would not reach it.
inline bool TapLookControlItself(QWidget &window, QWidget *layer, const LookControl &control)
{
    if (control.isCell()) {
        for (QAbstractItemView *grid : layer->findChildren<QAbstractItemView *>(control.grid)) {
            if (!grid->isVisible() || grid->model() == nullptr || grid->model()->rowCount(grid->rootIndex()) == 0)
                continue;
            const QModelIndex index = grid->model()->index(0, control.column, grid->rootIndex());
            grid->scrollTo(index);
            QWidget *viewport = grid->viewport();
            const QRect cell = grid->visualRect(index) & viewport->rect();
            QString receiver;
            if (cell.isEmpty() || !TapSweepReaches(viewport, cell.center(), &receiver))
                return false;
            QTest::mouseClick(
                window.windowHandle(), Qt::LeftButton, Qt::NoModifier, viewport->mapTo(&window, cell.center()));
            return true;
        }
        return false;
    }
    if (!control.isRowButton()) {
        for (QAbstractButton *button : layer->findChildren<QAbstractButton *>(control.button)) {
            if (!Tappable(button))
                continue;
            const QPoint centre = TapSweepVisibleRect(button, button->rect()).center();
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, button->mapTo(&window, centre));
            return true;
        }
        return false;
    }
    for (TVOCustomListView *list : ListsOf(layer, control.list)) {
        if (!list->isVisible() || control.row >= list->ItemCount())
            continue;
        TVOListItemObject *object = list->GetItem(control.row)->Objects().FindObject(control.rowObject);
        if (object == nullptr)
            return false;
        // A row's buttons are placed when the list draws it; a person taps what is drawn.
        list->ScrollTo(control.row);
        if (!QTest::qWaitFor([&] { return !object->LocalRect().isEmpty(); }, 5000))
            return false;
        const QPoint centre = object->LocalRect().center().toPoint();
        QString receiver;
        if (!TapSweepReaches(list, centre, &receiver))
            return false;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, list->mapTo(&window, centre));
        return true;
    }
    return false;
}

// The entries of the in-window menu that a row's "More..." opened, as they are shown.
inline QList<TfrmMoreMenuEntry *> ShownMenuEntries(QWidget *layer)
{
    QList<TfrmMoreMenuEntry *> shown;
    for (TfrmMoreMenuEntry *entry : layer->findChildren<TfrmMoreMenuEntry *>())
        if (entry->isVisible())
            shown << entry;
    return shown;
}

inline bool TapLookControl(QWidget &window, QWidget *layer, const LookControl &control)
{
    if (!TapLookControlItself(window, layer, control))
        return false;
    if (control.menuEntry.isEmpty())
        return true;
    QTest::qWait(30);
    for (TfrmMoreMenuEntry *entry : ShownMenuEntries(layer)) {
        if (entry->lblTitle->text() != control.menuEntry)
            continue;
        const QPoint centre = entry->rect().center();
        QString receiver;
        if (!TapSweepReaches(entry, centre, &receiver))
            return false;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, entry->mapTo(&window, centre));
        return true;
    }
    return false;
}

} // namespace kirn
