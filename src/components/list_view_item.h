// A row of the list control: main text, detail text, button text, accessory, bitmap, check state,
// tag, a cached index and named data values that the row appearance and its objects draw.
#pragma once

#include "components/list_item.h"
#include "components/list_value.h"

#include <QHash>
#include <QImage>
#include <QVariant>

#include <map>
#include <memory>

namespace kirn {

class ListViewHost;
class TVOItemAppearanceObjects;
class TVOListItemAccessory;
class TVOListItemGlyphButton;
class TVOListItemImage;
class TVOListItemText;
class TVOListItemTextButton;

class TVOListViewItem : public TVOListItem {
public:
    // The row's object list, with the row appearance that built its objects.
    class TListViewItemObjects : public TVOListItemObjects {
    public:
        explicit TListViewItemObjects(TVOListViewItem *owner);

        TVOItemAppearanceObjects *Appearance() const { return m_appearance; }
        void SetAppearance(TVOItemAppearanceObjects *appearance) { m_appearance = appearance; }

        // The standard objects by their fixed names; none when missing or of another kind.
        TVOListItemText *TextObject() const;
        TVOListItemText *DetailObject() const;
        TVOListItemImage *ImageObject() const;
        TVOListItemTextButton *TextButton() const;
        TVOListItemGlyphButton *GlyphButton() const;
        TVOListItemAccessory *AccessoryObject() const;

        // Frees the objects; the row builds them again at its next CreateObjects.
        void Clear() override;

    private:
        TVOItemAppearanceObjects *m_appearance = nullptr;
    };

    TVOListViewItem();
    ~TVOListViewItem() override;

    // The list control that shows the row; a row outside a list control fails an assertion.
    ListViewHost *ListView() const;

    // The object list, after the row created its objects.
    TListViewItemObjects &Objects();
    // The object list as it is, without creating objects first.
    TListViewItemObjects &ObjectList();
    bool HasObjects() const { return m_hasObjects; }
    void SetHasObjects() { m_hasObjects = true; }
    bool HasButtonText() const { return m_hasButtonText; }
    bool HasCheck() const { return m_hasCheck; }

    int Index();
    // The position the row caches among the active rows (-1 to be counted again).
    int CachedIndex() const { return m_index; }
    void SetCachedIndex(int value) { m_index = value; }

    const QString &Text() const { return m_text; }
    void SetText(const QString &value);
    const QString &Detail() const { return m_detail; }
    void SetDetail(const QString &value);
    const QString &ButtonText() const { return m_buttonText; }
    void SetButtonText(const QString &value);
    TVOAccessoryType Accessory() const { return m_accessory; }
    void SetAccessory(TVOAccessoryType value);
    // The row's own bitmap, made empty on first use.
    QImage *Bitmap();
    // Copies the bitmap into the row's own one (the caller keeps its bitmap).
    void SetBitmap(const QImage *value);
    // A bitmap held elsewhere that the row shows (not owned).
    const QImage *BitmapRef() const { return m_bitmapRef; }
    void SetBitmapRef(const QImage *value);
    // The glyph button's state when the row has one, else the state the row keeps.
    bool Checked();
    void SetChecked(bool value);
    // The state the row keeps, whatever its objects show.
    bool CheckedState() const { return m_checked; }
    // Takes the glyph button's check state after a row click.
    void SyncCheckedState();
    qint64 Tag() const { return m_tag; }
    void SetTag(qint64 value) { m_tag = value; }

    // Named data values: plain values are kept on the row; bitmaps are copied into a per-name
    // bitmap; data objects go on to the appearance or the object of that name, which owns them.
    bool HasData(const QString &name) const;
    ListValue Data(const QString &name) const;
    void SetData(const QString &name, ListValue value);
    // The row's copy of a bitmap given under the name, or none.
    const QImage *DataBitmap(const QString &name) const;

    void InvalidateHeights() override;
    void SetPurpose(TVOListItemPurpose value) override;
    void Repaint() override;
    void CreateObjects() override;

    // Whether the row waits in the collection's list of rows whose objects are still to be made.
    bool IsNew() const { return m_isNew; }
    void SetIsNew(bool value) { m_isNew = value; }

protected:
    std::unique_ptr<TVOListItemObjects> ListItemObjectsClass() override;

private:
    // Offers a value to the row appearance that built the objects, then to the object of that name.
    void PassDataToObject(const QString &name, ListValue value);

    std::unique_ptr<QHash<QString, QVariant>> m_data;
    std::unique_ptr<std::map<QString, std::unique_ptr<QImage>>> m_dataBitmaps;
    int m_index = -1;
    bool m_hasObjects = false;
    bool m_hasButtonText = false;
    bool m_hasCheck = false;
    bool m_isNew = false;
    QString m_text;
    QString m_detail;
    QString m_buttonText;
    TVOAccessoryType m_accessory = TVOAccessoryType::More;
    std::unique_ptr<QImage> m_bitmap;
    bool m_checked = false;
    const QImage *m_bitmapRef = nullptr;
    qint64 m_tag = 0;
};

} // namespace kirn
