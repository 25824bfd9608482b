/*
 * Creates the image object of a list row from stored settings and copies those settings to other
 * appearances or row objects. CreateObject gives a new object its name and bitmap, then lets the
 * row-object AssignTo add the rest. Both AssignTo overloads test the destination's type first and
 * leave one that isn't an image to the common base class.
 */
#include "components/image_object_appearance.h"

#include "components/list_item_image.h"
#include "components/list_view_item.h"

namespace kirn {

TVOCustomImageObjectAppearance::TVOCustomImageObjectAppearance(bool isDefaultValues)
{
    // Set before LoadDefaultValues, so that call already sees which kind of object it works on.
    m_isDefaultValues = isDefaultValues;
    SetName(QStringLiteral("I"));
    LoadDefaultValues();
}

std::unique_ptr<TVOObjectAppearance> TVOCustomImageObjectAppearance::CreateDefaultValues() const
{
    auto twin = std::make_unique<TVOCustomImageObjectAppearance>(true);
    InitDefaultValues(*twin);
    return twin;
}

TVOCustomImageObjectAppearance *TVOCustomImageObjectAppearance::GetDefaultValues() const
{
    // The unchecked cast relies on CreateDefaultValues making this class; an override returning an
    // unrelated kind would break it.
    return static_cast<TVOCustomImageObjectAppearance *>(DefaultValues());
}

void TVOCustomImageObjectAppearance::AssignTo(TVOObjectAppearance &destination) const
{
    auto *image = dynamic_cast<TVOCustomImageObjectAppearance *>(&destination);
    if (!image) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*image, [&] {
        assignCommon(*image);
        image->SetScalingMode(m_scalingMode);
        image->SetOpacity(Opacity());
    });
}

void TVOCustomImageObjectAppearance::AssignTo(TVOListItemObject &destination) const
{
    auto *image = dynamic_cast<TVOListItemImage *>(&destination);
    if (!image) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*image, [&] {
        assignCommon(static_cast<TVOListItemObject &>(*image));
        image->SetScalingMode(m_scalingMode);
        image->SetOpacity(Opacity());
    });
}

void TVOCustomImageObjectAppearance::CreateObject(TVOListViewItem *row)
{
    auto *object = TVOListItemObject::Create<TVOListItemImage>(row);
    WithinUpdate(*object, [&] {
        object->SetName(Name());
        object->SetOwnsBitmap(false);
        // The comparison is exact: "I" takes the row's BitmapRef, or its Bitmap when there is
        // none, while "i" would be looked up as named data.
        if (Name() == QLatin1String("I"))
            object->SetBitmap(row->BitmapRef() ? row->BitmapRef() : row->Bitmap());
        else
            // The row keeps bitmaps given as named data apart from its plain values.
            object->SetBitmap(row->DataBitmap(Name()));
        AssignTo(static_cast<TVOListItemObject &>(*object));
    });
}

void TVOCustomImageObjectAppearance::ResetObject(TVOListViewItem *row)
{
    ResetObjectT<TVOListItemImage>(row);
}

} // namespace kirn
