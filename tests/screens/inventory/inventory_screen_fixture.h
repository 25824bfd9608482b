// The inventory screen made by the program's composition over an inventory case, entered through
// the presentation controller from a stand-in home screen, with taps on rows, their buttons, the
// "more" menu and the confirm box.
#pragma once

#include "app/controls/icon_font.h"
#include "app/controls/navigation_header.h"
#include "app/controls/rectangle.h"
#include "app/controls/search_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "components/list_item_object.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "composition/program_composition.h"
#include "fixtures/inventory_case.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "model/model_registration.h"
#include "screens/inventory/controller_list_view_display.h"
#include "screens/inventory/inventory_switch.h"
#include "screens/inventory/list_view_display.h"
#include "screens/inventory/more_menu_entry.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {

// Builds the screen over a test store and drives it as a user would, with helpers that tap, type
// and read back what is shown. Construction ends on the home view, so a test can still change the
// inventory before it calls enter(). Row numbers mean the rows as currently shown, the same in
// rowTexts(), data(), button() and tapButton(). The tap helpers run pending events before they
// return, but changes that wait for a timer need a further wait in the test. The members depend on
// each other in the order they are declared.
class InventoryScreenCase {
public:
    // The comma expression registers the model classes before the inventory is built from them; in
    // the constructor's body it would come too late.
    explicit InventoryScreenCase(TEnumFileType type)
        : inventory((RegisterModelClasses(), type))
    {
        makeScreen();
    }
    explicit InventoryScreenCase(EmptyInventory empty)
        : inventory((RegisterModelClasses(), empty))
    {
        makeScreen();
    }

private:
    void makeScreen()
    {
        RegisterIconFont();
        host.resize(768, 1024);
        host.show();
        presentation.RegisterViewController(TViewEnum::Home, &home);
        // The cast relies on the maker stored under ListViewDisplay really making a
        // TListViewDisplay; nothing checks it at run time.
        frame
            = static_cast<TListViewDisplay *>(ScreenFrameMakers().at(TViewEnum::ListViewDisplay)(&host, presentation));
        frame->resize(768, 1024);
        frame->show();
        // Comes after the home is registered and the frame is made, so both exist when the
        // controllers are initialised.
        presentation.InitializeControllers();
        presentation.PresentView(TViewEnum::Home);
    }

public:
    // The body runs before any member is destroyed, so the application and store still exist while
    // the widgets go. Deferred deletions are sent explicitly because processEvents() does not
    // reliably deliver them.
    ~InventoryScreenCase()
    {
        // Released menus and pop-ups go before the screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearScreenFrames();
    }

    // SaveAnchor runs first, so the test's set-up lies before it and the screen's own changes
    // after it. A failing ASSERT ends only this helper, not the calling test.
    void enter()
    {
        app.SaveAnchor();
        ASSERT_TRUE(presentation.PresentView(TViewEnum::ListViewDisplay));
        QCoreApplication::processEvents();
    }
    void leave()
    {
        ASSERT_TRUE(presentation.Back());
        QCoreApplication::processEvents();
    }

    TControllerListViewDisplay &controller() { return frame->Controller(); }
    TVOListView *list() const { return frame->lvAllItems; }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int i = 0; i < list()->ItemCount(); ++i)
            texts << list()->GetItem(i)->Text();
        return texts;
    }
    QString data(int row, const char *name) const
    {
        return list()->GetItem(row)->Data(QString::fromLatin1(name)).toString();
    }
    TVOActionButtonInstanceData *button(int row, const char *name) const
    {
        // Null both when the row has no object of that name and when the object is another kind.
        // Tests that read through the result must name a button the row has.
        auto *object = dynamic_cast<TVOListItemActionButton *>(
            list()->GetItem(row)->Objects().ObjectByName(QString::fromLatin1(name)));
        return object ? object->InstanceData() : nullptr;
    }
    // A tap on a row's button where the list draws it.
    void tapButton(int row, const char *name)
    {
        // The list measures its rows when it paints.
        list()->repaint();
        TVOListItemObject *object = list()->GetItem(row)->Objects().FindObject(QString::fromLatin1(name));
        ASSERT_NE(object, nullptr) << name;
        const QRectF rect = list()->GetItemRect(row);
        // Only the horizontal centre comes from the button; the height is the middle of the row.
        // With a row from y = 180 to 270 and a button centred at x = 550 in a row starting at 0,
        // the tap lands on (550, 225).
        const QPointF at(rect.left() + object->LocalRect().center().x(), rect.center().y());
        kirn::Tap(list(), at.toPoint());
        QCoreApplication::processEvents();
    }
    void tap(QWidget *widget)
    {
        kirn::Tap(widget);
        QCoreApplication::processEvents();
    }
    void tapSwitch(TInventorySwitch *toggle) { tap(toggle); }
    // The titles of the open "more" menu, heading first.
    QStringList menuTitles() const
    {
        QStringList titles;
        // Only direct children of the menu's layout count, and with none the result is an empty
        // list.
        for (auto *entry : frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry *>(QString(), Qt::FindDirectChildrenOnly))
            titles << entry->lblTitle->text();
        return titles;
    }
    void tapMenu(const QString &title)
    {
        for (auto *entry : frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (entry->lblTitle->text() == title) {
                tap(entry);
                // Leaves the loop at once, since the tap may close the menu and release the
                // entries still in the list. With equal titles the first one is tapped.
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << title.toStdString();
    }
    void type(const QString &text)
    {
        frame->SearchHeader1->edtSearch->setFocus();
        QTest::keyClicks(frame->SearchHeader1->edtSearch, text);
        QCoreApplication::processEvents();
    }
    // The picture is for people to look at; the tests here compare nothing with it.
    QImage picture(const char *name)
    {
        QCoreApplication::processEvents();
        const QImage image = frame->grab().toImage();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        image.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
        return image;
    }

    RecordingDialogs dialogs;
    // The inventory owns the application, and the references and the composition below lead back
    // to it. It must stay declared before them, so that it is built first and destroyed after
    // them.
    InventoryCase inventory;
    TVOApplication &app = inventory.cases.app;
    QWidget host;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TViewControllerBaseImpl home;
    // Not owned through this pointer: set in makeScreen() and gone once the destructor has cleared
    // the screen frames.
    TListViewDisplay *frame = nullptr;
};

} // namespace kirn
