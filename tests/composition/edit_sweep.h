// What the edit sweep changes at a place of the walk, and how: each control through the window as a
// person changes it. Text typed into a box or a memo, a number typed, an entry chosen from a list
// (also the entry the box shows already), a box ticked, a day or an hour stepped, a count stepped
// with its + or -, a stroke drawn with a finger, a row added or removed with the buttons that say so.
// Boxes that search or filter what is shown are views, not inputs.
#pragma once

#include "attachments/image_paint_box.h"
#include "attachments/vector_paint_box.h"
#include "look_sweep.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QValidator>

#include <functional>
#include <optional>

namespace kirn {

struct EditControl {
    enum class Kind {
        Text, // typed into a text box
        Number, // typed into a number box or a box that takes digits
        Memo, // typed into a multi-line text box
        Choice, // another entry chosen from a list
        ChoiceShown, // the entry the list shows chosen again
        Check, // a check box or a radio button tapped
        Step, // a date or a time stepped by a day or an hour
        Count, // a count stepped with its + or -
        Stroke, // a stroke drawn on a drawing or a signature
        AddRow, // a button that adds something
        RemoveRow, // the "Remove" of a list's row, the question answered yes
    };
    Kind kind = Kind::Text;
    QPointer<QWidget> widget;
    // A row's button: its list, row and object.
    int row = -1;
    QString rowObject;
    QString description;
};

inline QString EditKindName(EditControl::Kind kind)
{
    static const char *const kNames[] = { "text", "number", "memo", "choice", "the shown choice", "check", "step",
        "count", "stroke", "add", "remove" };
    return QString::fromLatin1(kNames[int(kind)]);
}

// The control's name, or that of the nearest holder that has one; a generated form's line names it
// by the line's caption.
inline QString EditControlName(const QWidget *widget)
{
    for (const QWidget *holder = widget; holder; holder = holder->parentWidget())
        if (QString::fromLatin1(holder->metaObject()->className()).endsWith(QLatin1String("EditorLine")))
            return holder->objectName();
    for (const QWidget *holder = widget; holder; holder = holder->parentWidget())
        if (!holder->objectName().isEmpty() && !holder->objectName().startsWith(QLatin1String("qt_")))
            return holder->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

// A box that searches or filters what is shown, or chooses how (a grouping, a report, the group of
// a form brought to the top), or the device's camera: a choice of the device, not an input of the
// file.
inline bool IsViewBox(const QWidget *widget)
{
    // What an e-mail says is sent, not kept.
    for (const QWidget *holder = widget; holder; holder = holder->parentWidget())
        if (QString::fromLatin1(holder->metaObject()->className()).contains(QLatin1String("Email"))
            || holder->objectName().contains(QLatin1String("Email")))
            return true;
    if (ViewChoiceBoxes().contains(widget->objectName()) || widget->objectName() == u"cbInventory")
        return true;
    for (const QWidget *holder = widget; holder; holder = holder->parentWidget()) {
        const QString name = holder->objectName().toLower();
        if (name.contains(QLatin1String("search")) || name.contains(QLatin1String("filter"))
            || name.contains(QLatin1String("camera")))
            return true;
    }
    return false;
}

inline bool ReachedByATap(QWidget *widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    const QRect visible = TapSweepVisibleRect(widget, widget->rect());
    QString receiver;
    return !visible.isEmpty() && TapSweepReaches(widget, visible.center(), &receiver);
}

// A box for a number: one whose validator refuses letters, or that asks the device's keyboard
// for digits.
inline bool TakesDigitsOnly(const QLineEdit *edit)
{
    if (edit->inputMethodHints() & (Qt::ImhFormattedNumbersOnly | Qt::ImhDigitsOnly))
        return true;
    const QValidator *validator = edit->validator();
    if (validator == nullptr)
        return false;
    int at = 0;
    QString letters = QStringLiteral("abc");
    return validator->validate(letters, at) == QValidator::Invalid;
}

// A box that holds a rate its "Apply" button applies to the prices chosen beside it (a margin, a tax,
// and the part of the price each goes to): an argument of the action, which is not kept of its own.
// Its name is that of the button's and of the chooser's ("edtTax", "cbTaxSelector" beside
// "btnApplyTax"). A box whose Apply stores what it shows (an allocation's incentive) is an input:
// leaving keeps what is typed there, as its Apply would.
inline bool IsArgumentOfAnAction(const QWidget *box)
{
    QString name = box->objectName();
    if (name.startsWith(QLatin1String("edt")))
        name = name.mid(3);
    else if (name.startsWith(QLatin1String("cb")) && name.endsWith(QLatin1String("Selector")))
        name = name.mid(2, name.size() - 2 - 8);
    else
        return false;
    const QWidget *holder = box->parentWidget();
    if (holder == nullptr)
        return false;
    // The box may name its action more closely ("edtPriceMargin" beside "btnApplyMargin").
    for (const QAbstractButton *button : holder->findChildren<QAbstractButton *>()) {
        const QString action = button->objectName();
        if (!action.startsWith(QLatin1String("btnApply")))
            continue;
        const QString applied = action.mid(8);
        if (!applied.isEmpty() && name.endsWith(applied)
            && holder->findChild<QComboBox *>(QStringLiteral("cb") + applied + QStringLiteral("Selector")) != nullptr)
            return true;
    }
    return false;
}

// A button that adds something to the file: "Add ...", "New ...", or a btnAdd... (not a photo,
// which needs a camera, nor the library of saved notes).
inline bool AddsARow(const QAbstractButton *button)
{
    // A drawing's tiles choose the drawing the strokes go to, a blank one for "Add new Drawing".
    if (QString::fromLatin1(button->metaObject()->className()).endsWith(QLatin1String("DrawingTile")))
        return false;
    const QString text = button->text().trimmed().toLower();
    const QString name = button->objectName();
    // An add button that says Done while its new entry is typed ends the entry.
    if (text == u"done" || name.endsWith(QLatin1String("Back")) || text.contains(QLatin1String("photo"))
        || name.contains(QLatin1String("Photo")) || name.contains(QLatin1String("Saved"))
        || name.startsWith(QLatin1String("btnAdditional"))
        // The add-items page's "More..." of its area opens the area's information.
        || name.endsWith(QLatin1String("More")))
        return false;
    return text == u"add" || text.startsWith(QLatin1String("add ")) || text.startsWith(QLatin1String("new "))
        || name.startsWith(QLatin1String("btnAdd"));
}

// The inputs of the layer a tap reaches (on an inspection file a row's check box opens the
// inspection state: no input).
inline QList<EditControl> EditControlsOf(QWidget *layer, bool inspectionFile)
{
    QList<EditControl> controls;
    const auto add = [&](EditControl::Kind kind, QWidget *widget) {
        EditControl control;
        control.kind = kind;
        control.widget = widget;
        control.description = QStringLiteral("%1 '%2'").arg(EditKindName(kind), EditControlName(widget));
        controls << control;
    };
    for (QWidget *widget : layer->findChildren<QWidget *>()) {
        if (!ReachedByATap(widget) || IsViewBox(widget))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // A spin box's or a combo box's own line is the box's.
            if (qobject_cast<QAbstractSpinBox *>(edit->parentWidget())
                || qobject_cast<QComboBox *>(edit->parentWidget()) || edit->isReadOnly()
                || edit->echoMode() != QLineEdit::Normal)
                continue;
            if (!IsArgumentOfAnAction(edit))
                add(TakesDigitsOnly(edit) ? EditControl::Kind::Number : EditControl::Kind::Text, edit);
        } else if (auto *dateTime = qobject_cast<QDateTimeEdit *>(widget)) {
            if (!dateTime->isReadOnly())
                add(EditControl::Kind::Step, dateTime);
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
            if (!spin->isReadOnly() && !IsArgumentOfAnAction(spin))
                add(EditControl::Kind::Number, spin);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
            if (!memo->isReadOnly())
                add(EditControl::Kind::Memo, memo);
        } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
            if (!rich->isReadOnly())
                add(EditControl::Kind::Memo, rich);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            if (IsArgumentOfAnAction(combo))
                continue;
            if (combo->count() >= 2)
                add(EditControl::Kind::Choice, combo);
            if (combo->currentIndex() >= 0)
                add(EditControl::Kind::ChoiceShown, combo);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const QString text = button->text().trimmed();
            const QString said = (button->objectName() + QLatin1Char(' ') + text).toLower();
            if (IsInputButton(button))
                add(EditControl::Kind::Check, button);
            else if (text == u"+" || text == u"-" || text == u"−")
                add(EditControl::Kind::Count, button);
            else if (AddsARow(button))
                add(EditControl::Kind::AddRow, button);
        } else if (qobject_cast<TImagePaintBox *>(widget) || qobject_cast<TVectorPaintBox *>(widget)) {
            add(EditControl::Kind::Stroke, widget);
        }
    }
    // The inputs of the first row of each list: its "Remove", its check box, a catalog row's add.
    for (TVOCustomListView *list : ListsOf(layer)) {
        if (!list->isVisible() || list->ItemCount() == 0 || list->objectName().isEmpty())
            continue;
        TVOListItemObjects &objects = list->GetItem(0)->Objects();
        for (int index = 0; index < objects.Count(); ++index) {
            auto *button = dynamic_cast<TVOListItemActionButton *>(objects.GetObject(index));
            if (!button || !button->InstanceData() || !button->InstanceData()->Visible)
                continue;
            EditControl control;
            if (button->InstanceData()->Text.trimmed().toLower() == u"remove")
                control.kind = EditControl::Kind::RemoveRow;
            else if (IsRowInput(list->objectName(), button->Name(), inspectionFile))
                control.kind = button->Name() == u"Checkbox" ? EditControl::Kind::Check : EditControl::Kind::AddRow;
            else
                continue;
            control.widget = list;
            control.row = 0;
            control.rowObject = button->Name();
            control.description
                = QStringLiteral("%1 of row 1 \"%2\" of '%3'")
                      .arg(EditKindName(control.kind), list->GetItem(0)->Text().trimmed(), list->objectName());
            controls << control;
        }
    }
    return controls;
}

// What a box shows, as the store would spell the number: no trailing zeros after the point.
inline QString ShownNumber(QString text)
{
    text = text.trimmed();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

inline void TypeInto(QWidget &window, QWidget *box, const QString &text)
{
    TapAt(window, box, TapSweepVisibleRect(box, box->rect()).center());
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, text);
}

// What a row's button shows over its background: a check box's tick.
inline QString RowGlyph(const EditControl &control)
{
    auto *list = dynamic_cast<TVOCustomListView *>(control.widget.data());
    if (list == nullptr || control.row >= list->ItemCount())
        return QString();
    auto *button
        = dynamic_cast<TVOListItemActionButton *>(list->GetItem(control.row)->Objects().FindObject(control.rowObject));
    return button && button->InstanceData() ? button->InstanceData()->ForegroundGlyph : QString();
}

// Makes the edit with the value drawn (a text's letters, a number, an entry's index) and lets the
// window settle; answers what the control shows afterwards as the store holds it (empty where the
// value has no text of its own), or no value when the control did not take the edit (a check box
// that shows no other state).
inline std::optional<QString> MakeEdit(
    QWidget &window, const EditControl &control, quint32 value, const std::function<void()> &settle)
{
    QWidget *widget = control.widget;
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled())
        return std::nullopt;
    switch (control.kind) {
    case EditControl::Kind::Text:
    case EditControl::Kind::Memo: {
        // Letters and digits that no form holds by itself.
        QString token = QStringLiteral("zq");
        for (quint32 rest = value | 0x80000u; rest != 0; rest /= 36)
            token += QLatin1Char("0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36]);
        TypeInto(window, widget, token);
        QString shown;
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            shown = edit->text();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            shown = memo->toPlainText();
        else if (auto *rich = qobject_cast<QTextEdit *>(widget))
            shown = rich->toPlainText();
        if (!shown.contains(token.left(4)))
            return std::nullopt;
        return shown.trimmed();
    }
    case EditControl::Kind::Number: {
        const auto shownNumber = [widget] {
            if (auto *edit = qobject_cast<QLineEdit *>(widget))
                return edit->text();
            if (auto *number = qobject_cast<QDoubleSpinBox *>(widget))
                return number->cleanText();
            if (auto *whole = qobject_cast<QSpinBox *>(widget))
                return whole->cleanText();
            return QString();
        };
        const QString before = shownNumber();
        TypeInto(window, widget, QString::number(1 + value % 9000) + QStringLiteral(".5"));
        // A box of whole numbers takes the digits before the point.
        const QString shown = shownNumber();
        if (shown == before || shown.isEmpty())
            return std::nullopt;
        return ShownNumber(shown);
    }
    case EditControl::Kind::Choice:
    case EditControl::Kind::ChoiceShown: {
        auto *combo = qobject_cast<QComboBox *>(widget);
        int index = combo->currentIndex();
        if (control.kind == EditControl::Kind::Choice) {
            index = int(value % quint32(combo->count() - 1));
            if (index >= combo->currentIndex())
                ++index;
        }
        TapAt(window, combo, TapSweepVisibleRect(combo, combo->rect()).center());
        QAbstractItemView *list = combo->view();
        if (!QTest::qWaitFor([list] { return list->isVisible(); }, 3000))
            return std::nullopt;
        const QModelIndex entry = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
        list->scrollTo(entry);
        // The open list is a window of its own: the tap goes to it.
        QWidget *popup = list->window();
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier,
            list->viewport()->mapTo(popup, list->visualRect(entry).center()));
        (void)QTest::qWaitFor([list] { return !list->isVisible(); }, 3000);
        if (combo->currentIndex() != index)
            return std::nullopt;
        return combo->currentText().trimmed();
    }
    case EditControl::Kind::Check:
    case EditControl::Kind::Count:
    case EditControl::Kind::AddRow:
    case EditControl::Kind::RemoveRow: {
        if (control.row < 0) {
            auto *check = qobject_cast<QAbstractButton *>(widget);
            const bool wasChecked = check && check->isChecked();
            TapAt(window, widget, TapSweepVisibleRect(widget, widget->rect()).center());
            settle();
            if (control.kind == EditControl::Kind::Check && (check == nullptr || check->isChecked() == wasChecked))
                return std::nullopt;
            return QString();
        }
        const QString glyph = RowGlyph(control);
        LookControl row;
        row.kind = LookControl::Kind::RowButton;
        row.name = widget->objectName();
        row.row = control.row;
        row.rowObject = control.rowObject;
        if (!TapLookControl(window, widget->parentWidget() ? widget->parentWidget() : widget, row))
            return std::nullopt;
        settle();
        if (control.kind == EditControl::Kind::Check && RowGlyph(control) == glyph)
            return std::nullopt;
        return QString();
    }
    case EditControl::Kind::Step: {
        auto *box = qobject_cast<QDateTimeEdit *>(widget);
        const QDateTime before = box->dateTime();
        TapAt(window, box, TapSweepVisibleRect(box, box->rect()).center());
        QTest::keyClick(box, Qt::Key_Up);
        if (box->dateTime() == before)
            return std::nullopt;
        return QString();
    }
    case EditControl::Kind::Stroke: {
        // A drawing takes strokes with its pen.
        for (QWidget *pen : window.findChildren<QWidget *>(QStringLiteral("pPen")))
            if (ReachedByATap(pen))
                TapAt(window, pen, pen->rect().center());
        const QRect area = TapSweepVisibleRect(widget, widget->rect());
        // A box that only shows its page (a document signed already opens so) takes no stroke.
        const QImage before = widget->grab().toImage();
        QWindow *handle = window.windowHandle();
        const int y = area.top() + area.height() / 3 + int(value % quint32(std::max(1, area.height() / 3)));
        const QPoint from = widget->mapTo(&window, QPoint(area.left() + area.width() / 5, y));
        const QPoint to = widget->mapTo(&window, QPoint(area.right() - area.width() / 5, y + 20));
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(handle, (from + to) / 2);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
        settle();
        if (widget->grab().toImage() == before)
            return std::nullopt;
        return QString();
    }
    }
    return std::nullopt;
}

} // namespace kirn
