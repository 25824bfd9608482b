// What the looking-only sweep taps, each control found again by name after the screen was brought
// back and tapped through the window as a finger does: the ways out of a screen or dialog (its back
// arrow, its Done, OK, Cancel and Close buttons, a tap beside a dialog or a menu), the controls that
// open something (buttons, the buttons inside list rows, grid cells, the entries of an in-window
// menu) and the view choices (tabs, a grouping or a report chosen).
#pragma once

#include "components/list_item.h"
#include "components/list_view.h"
#include "components/multi_detail_objects.h"
#include "screens/inventory/list_view_display.h"
#include "screens/inventory/more_menu_entry.h"
#include "tap_sweep.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace kirn {

// A control the sweep taps.
struct LookControl {
    enum class Kind {
        Button, // a button, by object name
        RowButton, // the button rowObject of row `row` of the list `name`
        Cell, // the cell (row, column) of the grid `name`
        MenuEntry, // the entry `text` of the open in-window menu
        Tab, // the tab `column` of the tab widget `name`
        Choice, // the entry `column` of the combo box `name`
        Beside, // the grey overlay beside the open dialog or menu
        Field, // a tap into the text box `name`, as a person puts the cursor there to read on
    };
    Kind kind = Kind::Button;
    QString name;
    int row = -1;
    QString rowObject;
    int column = -1;
    QString text;
    QString description;
};

inline LookControl ButtonNamed(const QString &name)
{
    LookControl control;
    control.name = name;
    control.description = QStringLiteral("'%1'").arg(name);
    return control;
}

// A tap on the grey beside the open dialog or menu.
inline LookControl TapBeside()
{
    LookControl control;
    control.kind = LookControl::Kind::Beside;
    control.description = QStringLiteral("a tap beside it");
    return control;
}

// A way out of a screen or dialog: what its buttons say, not what they are named (the
// synchronisation screen's "btnOk" starts a run); a round back button is one by its name.
inline bool IsWayOut(const QAbstractButton *button)
{
    static const QStringList kTexts = { QStringLiteral("done"), QStringLiteral("ok"), QStringLiteral("cancel"),
        QStringLiteral("close"), QStringLiteral("back") };
    const QString text = button->text().trimmed().toLower().remove(QLatin1Char('&'));
    return kTexts.contains(text) || button->objectName() == u"btnLeft" || button->objectName().endsWith(u"Back");
}

inline QString WayOutName(const QAbstractButton *button)
{
    if (button->objectName() == u"btnLeft" || button->text().trimmed().isEmpty())
        return QStringLiteral("back");
    return QStringLiteral("\"%1\"").arg(button->text().trimmed());
}

// Controls that change the file, reach out of the program or end something: a look never taps
// them. The tap sweep's words, and those of the editing controls: a recommendation made, a margin
// or tax applied, a note, drawing, photo, to-do, file or proposal added, a note saved, a count stepped, a
// schedule made the default. A button whose words end in "..." opens a dialog ("Send
// Multiple...", "Send Email...") and is tapped unless it removes or ends something.
inline bool LookLeavesAlone(const QString &objectName, const QString &text)
{
    const QString lower = text.trimmed().toLower();
    if (lower.endsWith(QLatin1String("..."))) {
        for (const char *word : { "remove", "delete", "logout", "log out", "upload" })
            if (lower.contains(QLatin1String(word)))
                return true;
        return false;
    }
    // "Recommend" makes a recommendation; "Recommended Info" shows one.
    if (lower == u"recommend")
        return true;
    QPushButton probe;
    probe.setObjectName(objectName);
    probe.setText(text);
    if (TapSweepLeavesAlone(&probe))
        return true;
    static const char *const kWords[] = { "apply", "addproposal", "addnote", "addtodo", "savednote", "save", "new note",
        "add new", "add photo", "create", "make default", "overwrite", "directions", "share", "copy", "commit" };
    const QString said = (objectName + QLatin1Char(' ') + text).toLower();
    for (const char *word : kWords)
        if (said.contains(QLatin1String(word)))
            return true;
    return text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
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

inline QString ButtonDescription(const QAbstractButton *button)
{
    const QString text = button->text().trimmed();
    return text.isEmpty() ? QStringLiteral("'%1'").arg(button->objectName())
                          : QStringLiteral("\"%1\" ('%2')").arg(text, button->objectName());
}

// A radio button or a check box is an input; a switch that is neither chooses what is shown.
inline bool IsInputButton(const QAbstractButton *button)
{
    return qobject_cast<const QRadioButton *>(button) || qobject_cast<const QCheckBox *>(button);
}

// The visible, enabled buttons of the layer that a tap reaches, ways out or the others.
inline QList<LookControl> LookButtons(QWidget *layer, bool waysOut)
{
    QList<LookControl> controls;
    QStringList seen;
    for (QAbstractButton *button : layer->findChildren<QAbstractButton *>()) {
        if (!Tappable(button) || IsWayOut(button) != waysOut || seen.contains(button->objectName())
            || IsInputButton(button))
            continue;
        // A switch chooses what is shown, whatever it is named after.
        if (!waysOut && !button->isCheckable() && LookLeavesAlone(button->objectName(), button->text()))
            continue;
        seen << button->objectName();
        LookControl control;
        control.name = button->objectName();
        control.description = waysOut ? WayOutName(button) : ButtonDescription(button);
        controls << control;
    }
    return controls;
}

// Row buttons that are inputs whatever they say: the catalog row's button of the add-items page
// adds it to the area, and a row's check box marks it (except an area's item on an inspection
// file, where it opens the inspection state).
inline bool IsRowInput(const QString &list, const QString &object, bool inspectionFile)
{
    if (list == u"lvAddItemsSearch" && object == u"ButtonMiddleRight")
        return true;
    return object == u"Checkbox" && !(inspectionFile && list == u"lvAddItemsInArea");
}

// The buttons inside the first rows of the layer's visible lists: a file's rows of a kind (an area,
// an item with or without a recommendation) come first in the seeds, and a catalog's first rows
// stand for the others.
inline QList<LookControl> LookRowButtons(QWidget *layer, bool inspectionFile, int rows = 4)
{
    QList<LookControl> controls;
    for (TVOCustomListView *list : ListsOf(layer)) {
        if (!list->isVisible() || list->objectName().isEmpty())
            continue;
        for (int row = 0; row < list->ItemCount() && row < rows; ++row) {
            TVOListItemObjects &objects = list->GetItem(row)->Objects();
            for (int index = 0; index < objects.Count(); ++index) {
                auto *button = dynamic_cast<TVOListItemActionButton *>(objects.GetObject(index));
                if (!button || !button->InstanceData() || !button->InstanceData()->Visible)
                    continue;
                const QString text = button->InstanceData()->Text;
                if (IsRowInput(list->objectName(), button->Name(), inspectionFile))
                    continue;
                const bool checkbox = button->Name() == u"Checkbox";
                if (!checkbox && (text.isEmpty() || LookLeavesAlone(QString(), text)))
                    continue;
                LookControl control;
                control.kind = LookControl::Kind::RowButton;
                control.name = list->objectName();
                control.row = row;
                control.rowObject = button->Name();
                control.description = QStringLiteral("\"%1\" of row %2 \"%3\" of '%4'")
                                          .arg(checkbox ? QStringLiteral("check box") : text)
                                          .arg(row + 1)
                                          .arg(list->GetItem(row)->Text().trimmed(), list->objectName());
                controls << control;
            }
        }
    }
    return controls;
}

// One cell of each of the first rows of the layer's grids: a tap on one opens the row's dialog (a
// price, an incentive). The first column holds each row's switch or its add and remove glyph, an
// input.
inline QList<LookControl> LookCells(QWidget *layer, int rows = 3)
{
    QList<LookControl> controls;
    for (QAbstractItemView *grid : layer->findChildren<QAbstractItemView *>()) {
        if (!grid->isVisible() || grid->objectName().isEmpty() || qobject_cast<QHeaderView *>(grid)
            || grid->model() == nullptr)
            continue;
        for (int row = 0; row < grid->model()->rowCount(grid->rootIndex()) && row < rows; ++row) {
            for (int column = 1; column < grid->model()->columnCount(grid->rootIndex()); ++column) {
                const QModelIndex index = grid->model()->index(row, column, grid->rootIndex());
                if (grid->visualRect(index).isEmpty())
                    continue;
                LookControl control;
                control.kind = LookControl::Kind::Cell;
                control.name = grid->objectName();
                control.row = row;
                control.column = column;
                control.description = QStringLiteral("row %1 \"%2\" of '%3'")
                                          .arg(row + 1)
                                          .arg(index.data().toString().trimmed(), control.name);
                controls << control;
                break;
            }
        }
    }
    return controls;
}

// The layer's multi-line text boxes (a note's memo): a tap into one to read on is a look.
inline QList<LookControl> LookFields(QWidget *layer)
{
    QList<LookControl> controls;
    for (QAbstractScrollArea *box : layer->findChildren<QAbstractScrollArea *>()) {
        if ((!qobject_cast<QPlainTextEdit *>(box) && !qobject_cast<QTextEdit *>(box)) || !box->isVisible()
            || !box->isEnabled() || box->objectName().isEmpty())
            continue;
        QString receiver;
        if (!TapSweepReaches(box->viewport(), box->viewport()->rect().center(), &receiver))
            continue;
        LookControl control;
        control.kind = LookControl::Kind::Field;
        control.name = box->objectName();
        control.description = QStringLiteral("a tap into '%1'").arg(control.name);
        controls << control;
    }
    return controls;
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

// The menu's actions a look may take (a heading does nothing; a removal is an edit).
inline QList<LookControl> LookMenuEntries(QWidget *menu)
{
    QList<LookControl> controls;
    for (TfrmMoreMenuEntry *entry : ShownMenuEntries(menu)) {
        const QString title = entry->lblTitle->text();
        // A heading is drawn without an icon: it has no action of its own.
        if (entry->lblIcon->isHidden() || title.isEmpty() || LookLeavesAlone(QString(), title))
            continue;
        LookControl control;
        control.kind = LookControl::Kind::MenuEntry;
        control.text = title;
        control.description = QStringLiteral("its menu's \"%1\"").arg(title);
        controls << control;
    }
    return controls;
}

// The combo boxes that choose what is shown (a grouping, a report).
inline const QStringList &ViewChoiceBoxes()
{
    static const QStringList boxes = { QStringLiteral("cbGrouping"), QStringLiteral("cbReports") };
    return boxes;
}

// The view choices of the layer: the other tabs of its tab widgets, and the other entries of the
// combo boxes that choose what is shown.
inline QList<LookControl> LookViewChoices(QWidget *layer)
{
    QList<LookControl> controls;
    for (QTabWidget *tabs : layer->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible() || tabs->objectName().isEmpty() || !tabs->tabBar()->isVisible())
            continue;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tab == tabs->currentIndex() || !tabs->isTabVisible(tab) || !tabs->isTabEnabled(tab))
                continue;
            LookControl control;
            control.kind = LookControl::Kind::Tab;
            control.name = tabs->objectName();
            control.column = tab;
            control.description = QStringLiteral("the tab \"%1\"").arg(tabs->tabText(tab));
            controls << control;
        }
    }
    for (QComboBox *combo : layer->findChildren<QComboBox *>()) {
        if (!combo->isVisible() || !combo->isEnabled() || !ViewChoiceBoxes().contains(combo->objectName()))
            continue;
        for (int entry = 0; entry < combo->count(); ++entry) {
            if (entry == combo->currentIndex())
                continue;
            LookControl control;
            control.kind = LookControl::Kind::Choice;
            control.name = combo->objectName();
            control.column = entry;
            control.description = QStringLiteral("\"%1\" chosen").arg(combo->itemText(entry));
            controls << control;
        }
    }
    return controls;
}

inline void TapAt(QWidget &window, QWidget *target, QPoint point)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(&window, point));
}

// Taps the control, found again in the layer, through the window; false when it is not there or a
// tap would not reach it.
inline bool TapLookControl(QWidget &window, QWidget *layer, const LookControl &control)
{
    QString receiver;
    switch (control.kind) {
    case LookControl::Kind::Button:
        for (QAbstractButton *button : layer->findChildren<QAbstractButton *>(control.name)) {
            if (!Tappable(button))
                continue;
            TapAt(window, button, TapSweepVisibleRect(button, button->rect()).center());
            return true;
        }
        return false;
    case LookControl::Kind::RowButton:
        for (TVOCustomListView *list : ListsOf(layer, control.name)) {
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
            if (!TapSweepReaches(list, centre, &receiver))
                return false;
            TapAt(window, list, centre);
            return true;
        }
        return false;
    case LookControl::Kind::Cell:
        for (QAbstractItemView *grid : layer->findChildren<QAbstractItemView *>(control.name)) {
            if (!grid->isVisible() || grid->model() == nullptr
                || control.row >= grid->model()->rowCount(grid->rootIndex()))
                continue;
            const QModelIndex index = grid->model()->index(control.row, control.column, grid->rootIndex());
            grid->scrollTo(index);
            QWidget *viewport = grid->viewport();
            const QRect cell = grid->visualRect(index) & viewport->rect();
            if (cell.isEmpty() || !TapSweepReaches(viewport, cell.center(), &receiver))
                return false;
            TapAt(window, viewport, cell.center());
            return true;
        }
        return false;
    case LookControl::Kind::MenuEntry:
        for (TfrmMoreMenuEntry *entry : ShownMenuEntries(layer)) {
            if (entry->lblTitle->text() != control.text)
                continue;
            const QPoint centre = entry->rect().center();
            if (!TapSweepReaches(entry, centre, &receiver))
                return false;
            TapAt(window, entry, centre);
            return true;
        }
        return false;
    case LookControl::Kind::Tab:
        for (QTabWidget *tabs : layer->findChildren<QTabWidget *>(control.name)) {
            if (!tabs->isVisible() || control.column >= tabs->count())
                continue;
            QTabBar *bar = tabs->tabBar();
            const QPoint centre = bar->tabRect(control.column).center();
            if (!TapSweepReaches(bar, centre, &receiver))
                return false;
            TapAt(window, bar, centre);
            return true;
        }
        return false;
    case LookControl::Kind::Choice:
        // The entry is chosen as the open list of the box chooses it: the box's own signal follows.
        for (QComboBox *combo : layer->findChildren<QComboBox *>(control.name)) {
            if (!combo->isVisible() || !combo->isEnabled() || control.column >= combo->count())
                continue;
            const QPoint centre = combo->rect().center();
            if (!TapSweepReaches(combo, centre, &receiver))
                return false;
            combo->setCurrentIndex(control.column);
            return true;
        }
        return false;
    case LookControl::Kind::Beside:
        TapAt(window, layer, QPoint(2, 2));
        return true;
    case LookControl::Kind::Field:
        for (QAbstractScrollArea *box : layer->findChildren<QAbstractScrollArea *>(control.name)) {
            if (!box->isVisible() || !box->isEnabled())
                continue;
            const QPoint centre = box->viewport()->rect().center();
            if (!TapSweepReaches(box->viewport(), centre, &receiver))
                return false;
            TapAt(window, box->viewport(), centre);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace kirn
