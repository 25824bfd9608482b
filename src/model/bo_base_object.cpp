/*
 * Carries a tracked setter's report to the application and to the open editor, and registers the
 * root class of business objects under ReflectedObject. UpdateAdapter only raises marks;
 * ResetIsChanged clears the adapter's own mark and leaves those of its lines.
 */
#include "model/bo_base_object.h"

#include "model/application_link.h"
#include "model/class_builder.h"
#include "model/editor_adapter.h"

namespace kirn {

TBOBaseObject::~TBOBaseObject() = default;

void TBOBaseObject::UpdateAdapter(const QString &propertyName, bool changed)
{
    ApplicationLink &application = GApplicationLink();
    if (changed && !application.isSynchronizing())
        application.MarkCurrentFileAsChanged();
    if (boEditorAdapter) {
        // A property without a line in the editor is skipped. The mark is kept once raised: a
        // second write of the same value reports false and must not hide the first.
        if (TBOEditorAdpaterItem *line = boEditorAdapter->FindByPropertyName(propertyName))
            line->isChanged = line->isChanged || changed;
    }
}

DynamicVisibilitiesPtr TBOBaseObject::GetDynamicVisibilities() const
{
    return nullptr;
}

void TBOBaseObject::SetDynamicVisibilities(const JSONDynamicVisibilities *)
{
}

bool TBOBaseObject::IsChanged() const
{
    return boEditorAdapter && boEditorAdapter->isBOChanged;
}

void TBOBaseObject::ResetIsChanged()
{
    if (boEditorAdapter)
        boEditorAdapter->isBOChanged = false;
}

const ClassInfo &TBOBaseObject::GetClassInfo() const
{
    return staticClassInfo();
}

const ClassInfo &TBOBaseObject::staticClassInfo()
{
    static const std::unique_ptr<ClassInfo> info
        = ClassBuilder<TBOBaseObject>::root(QStringLiteral("TBOBaseObject"), &ReflectedObject::staticClassInfo());
    return *info;
}

} // namespace kirn
