// An appearance slot of the list control (normal rows, rows in edit mode, headers, footers): the
// row appearance selected by registered name, class name or class, the appearances it replaced,
// and the change notices to the control.
#pragma once

#include "components/appearance_objects.h"
#include "components/list_view_host.h"

#include <map>
#include <memory>
#include <vector>

namespace kirn {

class TVOItemAppearanceProperties {
public:
    TVOItemAppearanceProperties(ListViewHost *owner, TAppearanceType appearanceType);
    ~TVOItemAppearanceProperties();
    TVOItemAppearanceProperties(const TVOItemAppearanceProperties &) = delete;
    TVOItemAppearanceProperties &operator=(const TVOItemAppearanceProperties &) = delete;

    ListViewHost *Owner() const { return m_owner; }
    TAppearanceType AppearanceType() const { return m_appearanceType; }
    TVOListItemPurpose Purpose() const { return m_purpose; }

    // The registered name of the selected class (empty when it has none).
    const QString &Name() const { return m_name; }
    // Selects by registered name: "" the empty appearance, "Null" the null appearance, any other
    // name the registered class of that name (ignoring letter case); an unknown name fails an assertion.
    void SetName(const QString &name);
    QString AppearanceClassName() const;
    // Selects the registered class of that class name; any other name gives the empty appearance.
    void SetAppearanceClassName(const QString &className);
    const AppearanceClass *GetAppearanceClass() const { return m_appearanceClass; }
    void SetAppearanceClass(const AppearanceClass *appearanceClass);
    // The current row appearance (none when no class is selected).
    TVOItemAppearanceObjects *Objects() const { return m_appearance.get(); }
    // Selects the example's class and copies the example into the new row appearance.
    void SetObjects(const TVOItemAppearanceObjects *example);

    bool GetActive() const;
    int GetHeight() const;
    bool IsHeightStored() const;
    void SetHeight(int value);

    // The row appearance this slot keeps for a class it left (none when it has none).
    TVOItemAppearanceObjects *CachedAppearance(const AppearanceClass *appearanceClass) const;

private:
    void PropertiesChange();
    void PropertiesChangeHeight();
    void DoChangeObjects();

    ListViewHost *m_owner;
    QString m_name;
    TAppearanceType m_appearanceType;
    std::map<const AppearanceClass *, std::unique_ptr<TVOItemAppearanceObjects>> m_appearanceCache;
    // Row appearances pushed out of the cache: rows may still name them as their builder, so they
    // live as long as the slot.
    std::vector<std::unique_ptr<TVOItemAppearanceObjects>> m_retired;
    std::unique_ptr<TVOItemAppearanceObjects> m_appearance;
    const AppearanceClass *m_appearanceClass = nullptr;
    TVOListItemPurpose m_purpose = TVOListItemPurpose::None;
};

} // namespace kirn
