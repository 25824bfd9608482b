/*
 * Holds the parts of class description that need no template: the class information of
 * ReflectedObject, the apply overloads, and two helpers for slots and field order. specs() calls
 * apply once per item of an attribute group; an overload either appends an attribute or sets
 * options that ClassBuilder reads when it creates a field. CloneSlotAttribute serves slotFamily
 * and ReorderFields serves memberOrder, and both throw on input they cannot handle.
 */
#include "model/class_builder.h"

#include "helpers/error.h"

namespace kirn {

const ClassInfo &ReflectedObject::GetClassInfo() const
{
    return staticClassInfo();
}

const ClassInfo &ReflectedObject::staticClassInfo()
{
    // The top of the class tree, hence no parent. The local static is built on the first call, so
    // it does not matter in which order source files are initialised.
    static const std::unique_ptr<ClassInfo> info = ClassBuilder<ReflectedObject>::root(QStringLiteral("TObject"));
    return *info;
}

namespace declare {

void apply(Specs &specs, std::unique_ptr<const Attribute> attribute)
{
    specs.attributes.push_back(std::move(attribute));
}
void apply(Specs &specs, DTag)
{
    specs.attributes.push_back(std::make_unique<VisibleInDetailViewAttribute>(true));
}
void apply(Specs &specs, LTag)
{
    specs.attributes.push_back(std::make_unique<VisibleInListViewAttribute>(true));
}
void apply(Specs &specs, XTag)
{
    specs.attributes.push_back(std::make_unique<ExcludeFromHashAttribute>());
}
void apply(Specs &specs, RequiredTag)
{
    specs.attributes.push_back(
        std::make_unique<RuleRequiredFieldAttribute>(QString(), TRuleResultType::rrtError, QString()));
}
void apply(Specs &specs, NoSyncTag)
{
    specs.attributes.push_back(std::make_unique<MobileNoSyncAttribute>());
}
void apply(Specs &specs, OidOnlyTag)
{
    specs.attributes.push_back(std::make_unique<SyncOIDOnlyAttribute>());
}
void apply(Specs &specs, PasswordTag)
{
    specs.attributes.push_back(std::make_unique<PasswordAttribute>());
}
void apply(Specs &specs, SyncInTag)
{
    specs.attributes.push_back(std::make_unique<PortalSyncInAttribute>());
}
void apply(Specs &specs, SyncOutTag)
{
    specs.attributes.push_back(std::make_unique<PortalSyncoutAttribute>());
}
void apply(Specs &specs, EntityTag)
{
    specs.attributes.push_back(std::make_unique<EntityAttribute>());
}
void apply(Specs &specs, AutomappingTag)
{
    specs.attributes.push_back(std::make_unique<AutomappingAttribute>());
}
void apply(Specs &specs, IdTag)
{
    specs.attributes.push_back(std::make_unique<IdAttribute>(QStringLiteral("ID"), TIdGenerator::Guid));
}
void apply(Specs &specs, AnchorTag)
{
    specs.attributes.push_back(std::make_unique<AnchorAttribute>());
}
void apply(Specs &specs, StandAlonePersistenceTag)
{
    specs.attributes.push_back(std::make_unique<StandAlonePersistenceAttribute>());
}
// From here on the overloads leave no attribute behind; they set options that steer the mapping.
void apply(Specs &specs, OwnedTag)
{
    specs.owned = true;
}
void apply(Specs &specs, NoRemoveTag)
{
    specs.noRemove = true;
}
void apply(Specs &specs, ForeignJoinTag)
{
    specs.foreignJoin = true;
}
void apply(Specs &specs, NoJoinColumnTag)
{
    specs.noJoinColumn = true;
}
void apply(Specs &specs, ExplicitColumnsTag)
{
    specs.explicitColumns = true;
}
void apply(Specs &specs, MappedBy mappedBy)
{
    specs.mappedBy = QString::fromLatin1(mappedBy.member);
}
void apply(Specs &specs, Column column)
{
    specs.columnName = QString::fromLatin1(column.name);
    specs.columnLength = column.length;
}

} // namespace declare

namespace detail {

// Copies by rebuilding from the attribute's fields, so a further kind on slots needs a branch
// here.
std::unique_ptr<const Attribute> CloneSlotAttribute(const Attribute &attribute)
{
    if (dynamic_cast<const ExcludeFromHashAttribute *>(&attribute))
        return std::make_unique<ExcludeFromHashAttribute>();
    if (const auto *size = dynamic_cast<const StringSizeAttribute *>(&attribute))
        return std::make_unique<StringSizeAttribute>(size->size);
    if (const auto *name = dynamic_cast<const DisplayNameAttribute *>(&attribute))
        return std::make_unique<DisplayNameAttribute>(name->name);
    throw Error(QStringLiteral("Attribute kind not supported on generic slots"));
}

// Fields ID, FA, FB with the names FB, FA end up as ID, FB, FA.
void ReorderFields(std::vector<std::unique_ptr<FieldInfo>> &fields, const QStringList &names, const QString &className)
{
    std::vector<std::unique_ptr<FieldInfo>> ordered;
    for (auto &field : fields) {
        // Moving a field out leaves a null pointer behind, which marks the entry as taken for the
        // steps below.
        if (field && field->name() == QLatin1String("ID"))
            ordered.push_back(std::move(field));
    }
    for (const QString &name : names) {
        // Taken entries are passed over, so a name given twice, or ID itself, counts as unknown.
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto &f) { return f && f->name() == name; });
        if (it == fields.end())
            throw Error(QStringLiteral("Member order of %1 names unknown member %2").arg(className, name));
        ordered.push_back(std::move(*it));
    }
    // Whatever is still here was not named; dropping it silently would lose the member from the
    // mapping.
    for (const auto &field : fields) {
        if (field)
            throw Error(QStringLiteral("Member order of %1 misses member %2").arg(className, field->name()));
    }
    fields = std::move(ordered);
}

} // namespace detail

} // namespace kirn
