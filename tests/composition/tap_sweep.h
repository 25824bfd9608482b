// The tap sweep's hit-testing: for every control a person taps (visible, enabled buttons, line edits,
// combo boxes, and the rows of lists), the widget that the window's hit-testing picks at the centre of
// the control's visible part, which is where a press through the window goes.
#pragma once

#include "app/controls/sub_dialog.h"
#include "components/list_view.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace kirn {

struct TapSweepResult {
    QString name;
    int controls = 0;
    QStringList unreached;
};

inline QString TapSweepDescription(const QWidget *widget)
{
    if (widget == nullptr)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" '") + widget->objectName()
        + QLatin1Char('\'');
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        text += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    for (const QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget())
        if (!holder->objectName().isEmpty())
            return text + QStringLiteral(" in '") + holder->objectName() + QLatin1Char('\'');
    return text;
}

// The part of the widget's rectangle that its ancestors do not clip (scrolled away, outside a frame),
// in the widget's coordinates.
inline QRect TapSweepVisibleRect(const QWidget *widget, QRect area)
{
    for (const QWidget *ancestor = widget->parentWidget(); ancestor && !area.isEmpty();
         ancestor = ancestor->parentWidget()) {
        area &= QRect(widget->mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        if (ancestor->isWindow())
            break;
    }
    return area;
}

// Whether the window's hit-testing at the point (in target's coordinates) picks target or a child.
inline bool TapSweepReaches(QWidget *target, QPoint point, QString *receiver)
{
    QWidget *window = target->window();
    QWidget *hit = window->childAt(target->mapTo(window, point));
    if (hit == nullptr)
        hit = window;
    *receiver = TapSweepDescription(hit);
    return hit == target || target->isAncestorOf(hit);
}

// Sweeps the controls inside layer (the whole window when none).
inline TapSweepResult SweepWindow(QWidget &window, QWidget *layer = nullptr)
{
    TapSweepResult result;
    QWidget *root = layer ? layer : &window;
    const auto check = [&](QWidget *target, QRect area, const QString &what) {
        const QRect visible = TapSweepVisibleRect(target, area);
        if (visible.isEmpty())
            return;
        ++result.controls;
        QString receiver;
        if (!TapSweepReaches(target, visible.center(), &receiver))
            result.unreached << what + QStringLiteral(" reached ") + receiver;
    };
    for (QWidget *control : root->findChildren<QWidget *>()) {
        if (!control->isVisible() || !control->isEnabled())
            continue;
        const bool tappable = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
            || qobject_cast<QComboBox *>(control);
        if (tappable)
            check(control, control->rect(), TapSweepDescription(control));
        if (auto *list = dynamic_cast<TVOCustomListView *>(control)) {
            for (int row = 0; row < list->ItemCount() && row < 40; ++row)
                check(list, list->GetItemRect(row).toAlignedRect() & list->rect(),
                    TapSweepDescription(list) + QStringLiteral(" row %1").arg(row));
        }
        if (auto *items = qobject_cast<QAbstractItemView *>(control);
            items && items->model() && !qobject_cast<QHeaderView *>(items)) {
            QWidget *viewport = items->viewport();
            for (int row = 0; row < items->model()->rowCount(items->rootIndex()) && row < 40; ++row)
                check(viewport, items->visualRect(items->model()->index(row, 0, items->rootIndex())) & viewport->rect(),
                    TapSweepDescription(items) + QStringLiteral(" row %1").arg(row));
        }
    }
    return result;
}

// The sub-dialog overlay open in the window, if any.
// Closes whatever popup or modal window a tap opened, every 50 ms while the timer lives, so that a
// sweep never waits on a question it cannot answer.
inline void CloseEveryPopupAndModalBy(QTimer &closer)
{
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start();
}

inline TSubDialogOverlay *OpenSubDialogOverlay(QWidget &window)
{
    for (TSubDialogOverlay *overlay : window.findChildren<TSubDialogOverlay *>())
        if (overlay->isVisible())
            return overlay;
    return nullptr;
}

// Buttons that reach out of the program (network, mail, the browser) or end something: the sweep
// does not tap them to find dialogs.
inline bool TapSweepLeavesAlone(const QAbstractButton *button)
{
    static const char *const kWords[] = { "sync", "login", "logout", "log in", "log out", "exit", "quit", "reset",
        "delete", "remove", "send", "upload", "download", "email", "mail", "help", "finalize", "sign in", "sign out",
        "web", "report", "clear", "done", "refresh", "update" };
    const QString said = (button->objectName() + QLatin1Char(' ') + button->text()).toLower();
    for (const char *word : kWords)
        if (said.contains(QLatin1String(word)))
            return true;
    return false;
}

// Taps each button of layer in turn (after present() brought the screen back) and sweeps the
// sub-dialog it opens inside the window, then closes it. Modal boxes and pop-ups that a tap may open
// are closed at once, so that the sweep never waits for a person.
inline QList<TapSweepResult> SweepSubDialogsOpenedFrom(
    QWidget &window, QWidget *layer, const std::function<bool()> &present)
{
    QList<TapSweepResult> results;
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton *button : layer->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->isEnabled() && !TapSweepLeavesAlone(button))
            buttons << button;
    QTimer closer;
    CloseEveryPopupAndModalBy(closer);
    for (const QPointer<QAbstractButton> &button : buttons) {
        if (!present())
            break;
        if (button.isNull() || !button->isVisible() || !button->isEnabled() || OpenSubDialogOverlay(window))
            continue;
        const QString opener = TapSweepDescription(button);
        QString receiver;
        const QPoint centre = TapSweepVisibleRect(button, button->rect()).center();
        if (!TapSweepReaches(button, centre, &receiver))
            continue;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, button->mapTo(&window, centre));
        QTest::qWait(30);
        TSubDialogOverlay *overlay = OpenSubDialogOverlay(window);
        if (overlay == nullptr)
            continue;
        TapSweepResult dialog = SweepWindow(window, overlay);
        dialog.name = QStringLiteral("the dialog of ") + opener;
        results << dialog;
        // Cancel it with a tap on the overlay's corner, or take it away.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, overlay->mapTo(&window, QPoint(2, 2)));
        QTest::qWait(30);
        if (QPointer<TSubDialogOverlay> still = OpenSubDialogOverlay(window))
            still->hide();
    }
    return results;
}

} // namespace kirn
