// Metadata attached, in declaration order, to the classes, properties and members of business
// objects: the descriptive attributes (labels, groups, sizes, hash exclusion, synchronisation
// marks, the anchor mark) and the mapping attributes the object store reads. Reflection queries
// find them by kind: an attribute matches a kind when it is of that class or derives from it.
#pragma once

#include <QFlags>
#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class Attribute {
public:
    virtual ~Attribute() = default;
};

using AttributeList = std::vector<std::unique_ptr<const Attribute>>;

enum class TRuleResultType { rrtError, rrtWarning, rrtInformation };
enum class TRuleAppearanceType { Visible, Enabled };

// ---- Descriptive attributes -------------------------------------------------------------------

struct DisplayNameAttribute : Attribute {
    explicit DisplayNameAttribute(QString name_)
        : name(std::move(name_))
    {
    }
    QString name;
};

struct DisplayGroupAttribute : Attribute {
    DisplayGroupAttribute(QString name_, QString image_)
        : name(std::move(name_))
        , image(std::move(image_))
    {
    }
    QString name;
    QString image;
};

// Group names joined by "~~##~~".
struct DisplayGroupOrderAttribute : Attribute {
    explicit DisplayGroupOrderAttribute(QString order_)
        : order(std::move(order_))
    {
    }
    QString order;
};

struct VisibleInDetailViewAttribute : Attribute {
    explicit VisibleInDetailViewAttribute(bool visible_)
        : visible(visible_)
    {
    }
    bool visible;
};

struct VisibleInListViewAttribute : Attribute {
    explicit VisibleInListViewAttribute(bool visible_)
        : visible(visible_)
    {
    }
    bool visible;
};

struct ObjectDetailAttribute : Attribute {
    explicit ObjectDetailAttribute(qint32 index_)
        : index(index_)
    {
    }
    qint32 index;
};

struct ActionAttribute : Attribute { };
// The root of the stored object graph.
struct AnchorAttribute : Attribute { };
struct PasswordAttribute : Attribute { };
struct StandAlonePersistenceAttribute : Attribute { };
struct StartupObjectAttribute : Attribute { };
// The object hash leaves the property out.
struct ExcludeFromHashAttribute : Attribute { };
struct ValueListBOAttribute : Attribute { };

struct ValueListAttribute : Attribute {
    ValueListAttribute(QString typeName_, bool allowManualEntries_)
        : typeName(std::move(typeName_))
        , allowManualEntries(allowManualEntries_)
    {
    }
    QString typeName;
    bool allowManualEntries;
};

// The text editor of the property accepts size - 1 characters.
struct StringSizeAttribute : Attribute {
    explicit StringSizeAttribute(qint32 size_)
        : size(size_)
    {
    }
    qint32 size;
};

struct RuleRequiredFieldAttribute : Attribute {
    RuleRequiredFieldAttribute(
        QString customMessageTemplate_, TRuleResultType resultType_, QString analysisFunctionName_)
        : customMessageTemplate(std::move(customMessageTemplate_))
        , resultType(resultType_)
        , analysisFunctionName(std::move(analysisFunctionName_))
    {
    }
    QString customMessageTemplate;
    TRuleResultType resultType;
    QString analysisFunctionName;
};

struct RuleAppearanceAttribute : Attribute {
    RuleAppearanceAttribute(
        bool isInverted_, TRuleAppearanceType appearanceType_, QString newValue_, QString analysisFunctionName_)
        : isInverted(isInverted_)
        , appearanceType(appearanceType_)
        , newValue(std::move(newValue_))
        , analysisFunctionName(std::move(analysisFunctionName_))
    {
    }
    bool isInverted;
    TRuleAppearanceType appearanceType;
    QString newValue;
    QString analysisFunctionName;
};

struct MobileHideAttribute : Attribute { };
// The object-graph writer leaves the member out.
struct MobileNoSyncAttribute : Attribute { };
struct PortalSyncInAttribute : Attribute { };
struct PortalSyncoutAttribute : Attribute { };
struct MobileTreatAsPicklistAttribute : Attribute { };
// The object-graph writer writes the referenced entity as its key alone.
struct SyncOIDOnlyAttribute : Attribute { };

// ---- Mapping attributes (read by the object store) ---------------------------------------------

enum class TCascadeType { SaveUpdate = 0x1, Merge = 0x2, Remove = 0x4 };
Q_DECLARE_FLAGS(TCascadeTypes, TCascadeType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCascadeTypes)

enum class TIdGenerator { None, Guid };

// The class is stored in a table of its own.
struct EntityAttribute : Attribute { };
// Members without an explicit column are stored by the automapping rule.
struct AutomappingAttribute : Attribute { };

struct IdAttribute : Attribute {
    IdAttribute(QString memberName_, TIdGenerator generator_)
        : memberName(std::move(memberName_))
        , generator(generator_)
    {
    }
    QString memberName;
    TIdGenerator generator;
};

// An explicit column; length 0 means the store's default width, -1 no limit.
struct ColumnAttribute : Attribute {
    ColumnAttribute(QString name_, bool required_, qint32 length_ = 0)
        : name(std::move(name_))
        , required(required_)
        , length(length_)
    {
    }
    QString name;
    bool required;
    qint32 length;
};

// A single reference (many-to-one or owned one-to-one).
struct AssociationAttribute : Attribute {
    AssociationAttribute(bool lazy_, TCascadeTypes cascade_)
        : lazy(lazy_)
        , cascade(cascade_)
    {
    }
    bool lazy;
    TCascadeTypes cascade;
};

// The column of a single reference that holds the referenced key; always optional.
struct JoinColumnAttribute : Attribute {
    explicit JoinColumnAttribute(QString name_)
        : name(std::move(name_))
    {
    }
    QString name;
};

// A one-to-many list. With mappedBy (the child's back-reference member, "FFile") the child's join
// column holds the owner's key.
struct ManyValuedAssociationAttribute : Attribute {
    ManyValuedAssociationAttribute(bool lazy_, TCascadeTypes cascade_, QString mappedBy_)
        : lazy(lazy_)
        , cascade(cascade_)
        , mappedBy(std::move(mappedBy_))
    {
    }
    bool lazy;
    TCascadeTypes cascade;
    QString mappedBy;
};

// The column in the child's table that holds the owner's key for a list without mappedBy.
struct ForeignJoinColumnAttribute : Attribute {
    explicit ForeignJoinColumnAttribute(QString name_)
        : name(std::move(name_))
    {
    }
    QString name;
};

} // namespace kirn
