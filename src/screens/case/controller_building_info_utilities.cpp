// The utilities section of the building information screen.
#include "app/controls/palette.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/value_lists.h"
#include "app/vo_application.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/ibf_utility.h"
#include "model/json/json_marshaller.h"
#include "model/local_database.h"
#include "model/temporary_value_list_overrides.h"
#include "screens/case/building_info.h"
#include "screens/case/controller_building_info.h"
#include "screens/case/record_notes_panel.h"
#include "screens/case/sub_controller_edit_utility.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace kirn {

namespace {

const QString kFuelProviderPrefix = QStringLiteral("ZAZ_VL_FuelProvider_");

std::unique_ptr<TVOActionButtonInstanceData> rowButton(const QString &text, const QString &foregroundGlyph)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = true;
    data->Text = text;
    data->BackgroundGlyph = QStringLiteral("C");
    data->ForegroundGlyph = foregroundGlyph;
    data->BackgroundGlyphColor = kFrameGrey;
    data->ForegroundGlyphColor = kBlack;
    return data;
}

// The fuel-provider value lists among the names, without those of excluded fuel types.
QStringList fuelProviderLists(const QStringList &names, const QSet<QString> &excludedFuelTypes)
{
    QStringList kept;
    for (const QString &name : names) {
        if (!name.startsWith(kFuelProviderPrefix))
            continue;
        const QString fuelType = name.toLower().remove(QStringLiteral("zaz_vl_fuelprovider_"));
        if (!excludedFuelTypes.contains(fuelType))
            kept << name;
    }
    return kept;
}

} // namespace

void TControllerBuildinginfo::LoadUtilityInfo()
{
    TIBF_File *file = m_application.CurrentFile();
    for (TIBF_Utility *utility : file->Utilities())
        utilityDTOs.push_back(TControllerUtilityDTO::FromUtility(utility));
    // The program's fuel flags; they restrict neither the list nor the dialog.
    const TIBF_Program *program = m_application.CurrentProgram();
    const QString flags = program ? program->BuildingInfoFlags().valueOrDefault() : QString();
    try {
        buildingInfoFlags = JSONBuildingInfoFlags::FromJSONString(flags);
    } catch (const Error &error) {
        LogBadColumnJson(
            program->GetClassInfo().name(), program->ID(), QStringLiteral("BuildingInfoFlags"), error.message());
        buildingInfoFlags = JSONBuildingInfoFlags::FromJSONString(QString());
    }
    FillUtilities();
    CalcAndSetUtilitySpace();
}

void TControllerBuildinginfo::FillUtilities()
{
    TVOListView *list = view.lvUtilities;
    list->BeginUpdate();
    list->SetSelected(nullptr);
    list->ClearItems();
    for (const auto &dto : utilityDTOs) {
        TVOListViewItem *row = list->Items().Add();
        row->SetText(QStringLiteral("%1 Vendor: %2").arg(dto->fuelType, dto->providerName));
        row->SetData(QStringLiteral("det1"), QStringLiteral("Account Number: %1").arg(dto->accountNumber));
        QStringList warnings;
        if (dto->unitCost == 0)
            warnings << QStringLiteral("UNIT COST NOT SET!");
        if (dto->providerName.isEmpty())
            warnings << QStringLiteral("VENDOR NOT SET!");
        if (!warnings.isEmpty())
            row->SetData(QStringLiteral("det2"), warnings.join(QLatin1Char(' ')));
        row->SetData(QStringLiteral("Background"), ListValue(std::make_unique<TVOBackgroundInstanceData>()));
        row->SetData(
            QStringLiteral("ButtonRight"), ListValue(rowButton(QStringLiteral("Edit..."), QStringLiteral("#"))));
        row->SetData(
            QStringLiteral("ButtonMiddleRight"), ListValue(rowButton(QStringLiteral("Remove"), QStringLiteral("$"))));
    }
    list->EndUpdate();

    QSet<QString> excluded;
    for (const auto &dto : utilityDTOs)
        excluded.insert(dto->fuelType.toLower());
    const QStringList overrides = fuelProviderLists(temporaryValueListOverrides.GetValueListNames(), excluded);
    QStringList programLists;
    for (const QString &name : fuelProviderLists(GetProgramValueListNames(m_application.CurrentProgram()), excluded)) {
        if (!overrides.contains(name))
            programLists << name;
    }
    possibleNewVendors.clear();
    QSet<QString> offered;
    for (const QString &listName : overrides + programLists) {
        bool isManualEntries = false;
        for (const QString &vendor : GetValueListStrings(m_application.CurrentProgram(), listName, isManualEntries)) {
            if (offered.contains(vendor.toLower()))
                continue;
            offered.insert(vendor.toLower());
            possibleNewVendors << vendor + QLatin1Char('=') + listName;
        }
    }
    view.btnAddUtility->setEnabled(!possibleNewVendors.isEmpty());
}

void TControllerBuildinginfo::CalcAndSetUtilitySpace()
{
    // Every row shows: the list does not scroll, the screen's scroll box does.
    const int rows = view.lvUtilities->ItemCount() * view.lvUtilities->ItemHeight();
    view.lvUtilities->setFixedHeight(rows);
    view.layUtilities->setFixedHeight(rows + view.layAddButton->height() + view.layHeader->height());
}

void TControllerBuildinginfo::PresentEditUtility(TControllerUtilityDTO *dto)
{
    ReleaseEditUtility();
    tempSubController = std::make_unique<TSubControllerEditUtility>();
    tempSubController->dto = dto;
    tempSubController->possibleNewVendors = &possibleNewVendors;
    tempSubController->SetOnClose([this] {
        GuardedCall(QStringLiteral("TControllerBuildinginfo.DoEditUtilityClose"), [this] { DoEditUtilityClose(); });
    });
    tempSubController->Present(&view);
}

void TControllerBuildinginfo::ReleaseEditUtility()
{
    // A dialog still open closes before the copy it edits goes: what it shows is kept as its Done
    // keeps it, and nothing (the window's close after the program's end) leaves it again later.
    if (tempSubController)
        tempSubController->CloseForOpenerLeaving();
    // Freed after the event that closed it, never inside the dialog's own handler.
    if (tempSubController)
        tempSubController.release()->deleteLater();
    newUtilityDTO.reset();
}

void TControllerBuildinginfo::DoOnAddUtility()
{
    auto dto = TControllerUtilityDTO::CreateNew();
    TControllerUtilityDTO *copy = dto.get();
    PresentEditUtility(copy);
    newUtilityDTO = std::move(dto);
}

void TControllerBuildinginfo::DoOnButtonClick(TVOListViewItem *item, TVOListItemSimpleControl *object)
{
    if (!item || !object)
        return;
    const int index = item->Index();
    if (index < 0 || index >= int(utilityDTOs.size()))
        return;
    TControllerUtilityDTO *dto = utilityDTOs[size_t(index)].get();
    if (object->Name() == QLatin1String("ButtonRight")) {
        PresentEditUtility(dto);
    } else if (object->Name() == QLatin1String("ButtonMiddleRight")) {
        GDialogService().MessageDialog(QStringLiteral("Delete this utility?"), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, [this, dto](QMessageBox::StandardButton answer) {
                GuardedCall(QStringLiteral("TControllerBuildinginfo.DoOnButtonClick"), [this, dto, answer] {
                    if (answer != QMessageBox::Yes)
                        return;
                    // The copy may be gone when the screen was left meanwhile.
                    const bool present = std::any_of(
                        utilityDTOs.begin(), utilityDTOs.end(), [dto](const auto &copy) { return copy.get() == dto; });
                    if (!present)
                        return;
                    // Only the chosen utility goes, at once and committed; the other copies stay
                    // as they are, with this visit's edits and new ones, until the screen is left.
                    TIBF_Utility *record = dto->sourceUtility;
                    std::erase_if(utilityDTOs, [dto](const auto &copy) { return copy.get() == dto; });
                    RemoveUtility(record);
                    // The rows are made anew after the tap that asked, whose row is still in use.
                    QTimer::singleShot(0, &view, [this] {
                        GuardedCall(QStringLiteral("TControllerBuildinginfo.FillUtilities"), [this] {
                            if (!m_notesPanel->IsActive())
                                return;
                            FillUtilities();
                            CalcAndSetUtilitySpace();
                        });
                    });
                });
            });
    }
}

void TControllerBuildinginfo::DoEditUtilityClose()
{
    if (newUtilityDTO && tempSubController && tempSubController->dto == newUtilityDTO.get()) {
        // Once listed, the new utility is edited like any other: Edit... opens its values, not a
        // blank add form whose Done would overwrite them.
        if (newUtilityDTO->isOkNewUtility) {
            newUtilityDTO->isAddNewUtility = false;
            utilityDTOs.push_back(std::move(newUtilityDTO));
        }
        newUtilityDTO.reset();
    }
    FillUtilities();
    CalcAndSetUtilitySpace();
    if (tempSubController)
        tempSubController.release()->deleteLater();
}

void TControllerBuildinginfo::SaveUtilityInfo()
{
    TIBF_File *file = m_application.CurrentFile();
    for (const auto &dto : utilityDTOs) {
        // A copy made from a record goes back into that record, so two records of one fuel type
        // never overwrite each other.
        if (dto->sourceUtility && file->Utilities().contains(dto->sourceUtility)) {
            dto->WriteTo(dto->sourceUtility);
            continue;
        }
        // A utility added on this visit is stored with its vendor (Done refuses one without). A
        // stored utility is never dropped for lack of one.
        if (dto->providerName.isEmpty())
            continue;
        TIBF_Utility *record = GetOrCreateUtility(dto->fuelType);
        dto->WriteTo(record);
        dto->sourceUtility = record;
    }
}

TIBF_Utility *TControllerBuildinginfo::GetOrCreateUtility(const QString &fuelType)
{
    TIBF_File *file = m_application.CurrentFile();
    for (TIBF_Utility *utility : file->Utilities()) {
        if (utility->FuelType().compare(fuelType, Qt::CaseInsensitive) == 0)
            return utility;
    }
    auto *utility = new TIBF_Utility;
    utility->SetFuelType(fuelType);
    file->Utilities().append(utility);
    utility->Set_File(file);
    m_application.UpdateHash(file, false, true);
    m_application.SaveAnchor();
    return utility;
}

void TControllerBuildinginfo::RemoveUtility(const QString &fuelType)
{
    for (TIBF_Utility *utility : m_application.CurrentFile()->Utilities()) {
        if (utility->FuelType().compare(fuelType, Qt::CaseInsensitive) == 0) {
            RemoveUtility(utility);
            return;
        }
    }
}

void TControllerBuildinginfo::RemoveUtility(TIBF_Utility *utility)
{
    TIBF_File *file = m_application.CurrentFile();
    if (!utility || !file->Utilities().contains(utility))
        return;
    file->Utilities().remove(utility);
    for (const auto &dto : utilityDTOs) {
        if (dto->sourceUtility == utility)
            dto->sourceUtility = nullptr;
    }
    // The store deletes the record with its tiers and frees it; one it never held is ours.
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    if (manager->IsManaged(utility))
        manager->Remove(utility);
    else
        delete utility;
    m_application.UpdateHash(file, true, true);
    m_application.SaveAnchor();
}

} // namespace kirn
