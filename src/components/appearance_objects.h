// Row appearances: the set of object appearances that draws one kind of list row, with the row
// height. The base classes here hold the six standard object appearances; an empty appearance
// gives rows no objects, and the null appearance marks a slot without any appearance.
#pragma once

#include "components/accessory_object_appearance.h"
#include "components/appearance_class.h"
#include "components/button_object_appearances.h"
#include "components/image_object_appearance.h"
#include "components/text_object_appearance.h"

#include <functional>
#include <memory>
#include <vector>

namespace kirn {

class ListViewHost;
class TVOListItemStyleResources;
class TVOListViewItem;

class TVOAppearanceObjects {
public:
    using TChangeEvent = std::function<void()>;

    TVOAppearanceObjects();
    virtual ~TVOAppearanceObjects();
    TVOAppearanceObjects(const TVOAppearanceObjects &) = delete;
    TVOAppearanceObjects &operator=(const TVOAppearanceObjects &) = delete;

    static const AppearanceClass &StaticClass();
    virtual const AppearanceClass &ClassType() const { return StaticClass(); }
    QString ClassName() const { return ClassType().ClassName(); }

    // The list control that uses the appearance (set by its slot).
    ListViewHost *Owner() const { return m_owner; }
    void SetOwner(ListViewHost *owner) { m_owner = owner; }
    const TChangeEvent &OnChange() const { return m_onChange; }
    void SetOnChange(TChangeEvent handler) { m_onChange = std::move(handler); }
    const TChangeEvent &OnChangeHeight() const { return m_onChangeHeight; }
    void SetOnChangeHeight(TChangeEvent handler) { m_onChangeHeight = std::move(handler); }

    virtual int GetHeight() const { return 44; }
    virtual void SetHeight(int) { }
    // Lays out the internal sizes and offsets of the object appearances from the control.
    virtual void UpdateSizes() { }
    // Builds or refreshes the row's objects.
    virtual void ResetObjects(TVOListViewItem *) { }
    virtual void InitEditModeObjects(TVOListViewItem *) { }
    virtual int DefaultHeight() const { return 44; }
    // The object appearances that build a row's objects, in building order, and those shown to a form.
    virtual std::vector<TVOCommonObjectAppearance *> GetObjects() const { return {}; }
    virtual std::vector<TVOCommonObjectAppearance *> GetPublishedObjects() const { return {}; }
    // Offered a named value of a row before the row object of that name receives it; an appearance
    // that takes the value sets handled.
    virtual void SetObjectData(TVOListViewItem *row, const QString &name, ListValue &value, bool &handled);

    // Copies into another row appearance (the six standard object appearances).
    virtual void AssignTo(TVOAppearanceObjects &destination) const;

    void BeginUpdate();
    void EndUpdate();
    void DoChange();
    void DoChangeHeight();
    // Change handler of every object appearance of the set.
    void ItemPropertyChange(TVOObjectAppearance *sender);
    // Click handler of the row buttons and change handler of the row glyph buttons.
    void ItemControlClick(TVOListItemObject *sender);
    void ItemControlChange(TVOListItemObject *sender);

    // Called once when the row appearance has been made from its class.
    virtual void AfterConstruction() { }

private:
    ListViewHost *m_owner = nullptr;
    TChangeEvent m_onChange;
    TChangeEvent m_onChangeHeight;
};

class TVOItemAppearanceObjects : public TVOAppearanceObjects {
    KIRN_APPEARANCE_CLASS(TVOItemAppearanceObjects)
public:
    TVOItemAppearanceObjects();
    ~TVOItemAppearanceObjects() override;

    TVOTextObjectAppearance &Text() const { return *m_text; }
    TVOTextObjectAppearance &Detail() const { return *m_detail; }
    TVOImageObjectAppearance &Image() const { return *m_image; }
    TVOAccessoryObjectAppearance &Accessory() const { return *m_accessory; }
    TVOTextButtonObjectAppearance &TextButton() const { return *m_textButton; }
    TVOGlyphButtonObjectAppearance &GlyphButton() const { return *m_glyphButton; }
    void SetTextElement(const TVOObjectAppearance &value) { m_text->Assign(value); }
    void SetDetailElement(const TVOObjectAppearance &value) { m_detail->Assign(value); }
    void SetImageElement(const TVOObjectAppearance &value) { m_image->Assign(value); }
    void SetAccessoryElement(const TVOObjectAppearance &value) { m_accessory->Assign(value); }
    void SetTextButtonElement(const TVOObjectAppearance &value) { m_textButton->Assign(value); }
    void SetGlyphButtonElement(const TVOObjectAppearance &value) { m_glyphButton->Assign(value); }

    int GetHeight() const override { return m_height; }
    void SetHeight(int value) override;
    int DefaultHeight() const override { return 44; }
    std::vector<TVOCommonObjectAppearance *> GetObjects() const override { return m_objects; }
    std::vector<TVOCommonObjectAppearance *> GetPublishedObjects() const override { return m_publishedObjects; }
    void AssignTo(TVOAppearanceObjects &destination) const override;
    void AfterConstruction() override;

    // The null appearance (a slot without any appearance).
    bool IsNull() const;

protected:
    // Appends an object appearance to the building order (and to the published list when asked).
    void AddObject(TVOCommonObjectAppearance &object, bool published);
    // Makes an object appearance of the set report to it.
    void Adopt(TVOObjectAppearance &object);

private:
    std::unique_ptr<TVOTextObjectAppearance> m_text;
    std::unique_ptr<TVOTextObjectAppearance> m_detail;
    std::unique_ptr<TVOImageObjectAppearance> m_image;
    std::unique_ptr<TVOAccessoryObjectAppearance> m_accessory;
    std::unique_ptr<TVOTextButtonObjectAppearance> m_textButton;
    std::unique_ptr<TVOGlyphButtonObjectAppearance> m_glyphButton;
    int m_height = 44;
    std::vector<TVOCommonObjectAppearance *> m_objects;
    std::vector<TVOCommonObjectAppearance *> m_publishedObjects;
};

// An appearance without objects: rows drawn with it are empty.
class TVOEmptyItemObjects : public TVOItemAppearanceObjects {
    KIRN_APPEARANCE_CLASS(TVOEmptyItemObjects)
public:
    TVOEmptyItemObjects();
    int GetHeight() const override { return m_ownHeight; }
    void SetHeight(int value) override;
    int DefaultHeight() const override { return 44; }
    void AfterConstruction() override { m_ownHeight = DefaultHeight(); }

private:
    int m_ownHeight = 44;
};

// The marker of a slot without any appearance: its rows are neither reset nor reported.
class TVONullItemObjects : public TVOEmptyItemObjects {
    KIRN_APPEARANCE_CLASS(TVONullItemObjects)
public:
    TVONullItemObjects();
};

} // namespace kirn
