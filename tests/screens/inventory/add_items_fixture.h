// The inventory screen's add-items page over the inventory case with a small catalog on disk: a
// plain garage light, a generic fixture that must be changed after adding, an LED lamp and a
// motion sensor offered as recommendations. Typing goes into the real boxes, taps onto the rows'
// buttons where the lists draw them.
#pragma once

#include "fixtures/settle_timers.h"
#include "inventory_screen_fixture.h"

#include "fixtures/qt_print.h"

#include "app/area_item_lookup.h"
#include "app/data_folders.h"
#include "fixtures/run_events_until.h"
#include "fixtures/tap.h"
#include "model/area_item_permissions.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "orm/area_item_text.h"
#include "screens/inventory/add_items_page.h"
#include "screens/inventory/add_items_view.h"
#include "screens/inventory/item_count.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QListWidget>

namespace kirn {

inline const QString kGarageLightID = QStringLiteral("{00000001-0000-4000-8000-0000000000C1}");
inline const QString kGenericFixtureID = QStringLiteral("{00000002-0000-4000-8000-0000000000C2}");
inline const QString kLedID = QStringLiteral("{00000003-0000-4000-8000-0000000000C3}");
inline const QString kSensorID = QStringLiteral("{00000004-0000-4000-8000-0000000000C4}");

class AddItemsCase : public InventoryScreenCase {
public:
    explicit AddItemsCase(TEnumFileType type = TEnumFileType::SiteAssessmentData)
        : InventoryScreenCase(type)
    {
        inventory.program->SetClassIdentifiers(QStringLiteral(R"({"items":["Lamp","Fixture","Sensor"]})"));
        app.permissions->SetPermissionsForProgram(inventory.program);
        app.SetCurrentProgram(inventory.program);
    }
    // The page over a store the test fills itself.
    explicit AddItemsCase(EmptyInventory empty)
        : InventoryScreenCase(empty)
    {
    }

    // The catalog's CSV files and index; extra adds that many further lamps "Spare lamp n".
    void writeCatalog(int extra = 0)
    {
        QDir().mkpath(GetCSVPath());
        QString index;
        const auto entry = [&index, this](const QString &id, const char *className, const QString &name,
                               bool recommended, bool mustBeChanged, double material) {
            writeCatalogItem(id, QString::fromLatin1(className), name, mustBeChanged, material);
            index += QStringLiteral("%1,%2,%3,False,%4,h%3,%5,,True,False,%6\n")
                         .arg(name.toLower(), QString::fromLatin1(className), id, name,
                             recommended ? QStringLiteral("True") : QStringLiteral("False"),
                             mustBeChanged ? QStringLiteral("True") : QStringLiteral("False"));
        };
        entry(kGarageLightID, "Lamp", QStringLiteral("Garage Light"), false, false, 40);
        entry(kGenericFixtureID, "Fixture", QStringLiteral("Generic Fixture"), false, true, 10);
        entry(kLedID, "Lamp", QStringLiteral("LED 10W"), true, false, 12);
        entry(kSensorID, "Fixture", QStringLiteral("Motion Sensor"), true, false, 30);
        for (int n = 0; n < extra; ++n)
            entry(QStringLiteral("{%1-0000-4000-8000-0000000000D0}").arg(n + 100, 8, 10, QLatin1Char('0')), "Lamp",
                QStringLiteral("Spare lamp %1").arg(n), true, false, 1);
        QFile file(GetCSVFileName(QStringLiteral("searchIndex")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(index.toUtf8());
        file.close();
        TAreaItemLookup &lookup = *app.areaItemlookup;
        lookup.Initialize();
        RunEventsUntil([&lookup] { return !lookup.GetIsInitializing(); }, 30000);
        ASSERT_TRUE(lookup.GetIsListAvailable());
    }
    void writeCatalogItem(
        const QString &id, const QString &classIdentifier, const QString &name, bool mustBeChanged, double material)
    {
        TIBF_AreaItem catalogItem;
        catalogItem.SetName(name);
        catalogItem.SetClassIdentifier(classIdentifier);
        catalogItem.SetMaterialCost(material);
        catalogItem.SetLaborCost(5.0);
        catalogItem.SetMustBeChanged(mustBeChanged);
        const QByteArray json = QByteArray::fromBase64(SerializeAreaItemToString(&catalogItem).toLatin1());
        QFile csv(GetCSVFileName(classIdentifier));
        ASSERT_TRUE(csv.open(QIODevice::Append));
        csv.write("\"" + id.toUtf8() + "\",\"a\",\"b\",\"c\",\"d\",\"" + json + "\"\n");
    }

    AddItemsView &view() { return controller().AddItems(); }
    AddItemsPage &page() { return *frame->addItemsPage; }
    TVOListView *areaList() { return page().lvAddItemsInArea; }
    TVOListView *searchList() { return page().lvAddItemsSearch; }

    // Enters the screen and opens the add-items page as the area rows' Items button does.
    void openAddItems()
    {
        enter();
        controller().DoAllItemAdd();
        QCoreApplication::processEvents();
    }
    void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(box, text);
        QCoreApplication::processEvents();
    }
    void replaceText(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeInto(box, text);
    }
    static QStringList texts(TVOListView *list)
    {
        QStringList result;
        for (int i = 0; i < list->ItemCount(); ++i)
            result << list->GetItem(i)->Text();
        return result;
    }
    static QString dataOf(TVOListView *list, int row, const char *name)
    {
        return list->GetItem(row)->Data(QString::fromLatin1(name)).toString();
    }
    // The first row of that text (and, when given, that first detail line); -1 for none.
    static int rowOf(TVOListView *list, const QString &text, const QString &det1 = QString())
    {
        for (int i = 0; i < list->ItemCount(); ++i) {
            if (list->GetItem(i)->Text() == text && (det1.isEmpty() || dataOf(list, i, "det1") == det1))
                return i;
        }
        return -1;
    }
    static TVOActionButtonInstanceData *buttonOf(TVOListView *list, int row, const char *name)
    {
        list->repaint();
        auto *object = dynamic_cast<TVOListItemActionButton *>(
            list->GetItem(row)->Objects().ObjectByName(QString::fromLatin1(name)));
        return object ? object->InstanceData() : nullptr;
    }
    // A tap on the row's button where the list draws it; the row is scrolled into view first.
    void tapIn(TVOListView *list, int row, const char *name)
    {
        list->SetItemIndex(row);
        list->ScrollTo(row);
        list->repaint();
        QCoreApplication::processEvents();
        list->repaint();
        TVOListItemObject *object = list->GetItem(row)->Objects().FindObject(QString::fromLatin1(name));
        ASSERT_NE(object, nullptr) << name;
        const QRectF rect = list->GetItemRect(row);
        const QPointF at(rect.left() + object->LocalRect().center().x(), rect.center().y());
        kirn::Tap(list, at.toPoint());
        QCoreApplication::processEvents();
    }
    TfrmItemCount *popup() { return controller().ItemCountDialog(); }
    // Sets the pop-up's count by its buttons from 1 and confirms; the pop-up closes 10 ms later.
    void confirmCount(const QString &count)
    {
        TfrmItemCount *open = popup();
        ASSERT_NE(open, nullptr);
        open->edtCount->setText(count);
        tap(open->btnDone);
        SettleTimers(40);
    }
    void saveStoreAs(const char *name)
    {
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        const QString target = QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name);
        QFile::remove(target);
        QFile::copy(inventory.cases.folder.databaseFile(), target);
    }
};

} // namespace kirn
