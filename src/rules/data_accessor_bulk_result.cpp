/*
 * Describes the bulk table to the script engine through three script classes, one for the result,
 * one for its rows list and one for a row. A script goes from the result's "items" to a list
 * object that holds no rows of its own, and from there by index to a row it shares with the table.
 * Reads and writes of a row's fields go straight to the C++ members, so a script's change to a row
 * is seen by later readers of the same table.
 */
#include "rules/data_accessor_bulk_result.h"

namespace kirn {

namespace {

using script::ScriptClass;
using script::ScriptObject;
using script::Value;
using Row = TDataAccessorBulkResultRow;

// The "items" list of a result: Count and the default index items[i].
class BulkRows : public ScriptObject {
public:
    explicit BulkRows(TDataAccessorBulkResult &owner)
        : m_owner(owner)
    {
    }
    const ScriptClass &scriptClass() const override;
    // A plain reference, because the table owns this list: a shared pointer back would form a
    // cycle and neither would be freed. It is valid only while the table lives.
    TDataAccessorBulkResult &m_owner;
};

// The member pointer is captured, so one template serves all the field types. The casts to Row are
// unchecked, so these properties may be added only to the script class of a row.
template <typename T> void addField(ScriptClass &c, const char *name, T Row::*member)
{
    c.addProperty(
        QString::fromLatin1(name),
        [member](ScriptObject &self, std::span<const Value>) { return Value(static_cast<Row &>(self).*member); },
        [member](ScriptObject &self, std::span<const Value>, const Value &value) {
            Row &row = static_cast<Row &>(self);
            // The member's type picks the conversion at compile time; a script::Value field stores
            // the value as it is, arrays included.
            if constexpr (std::is_same_v<T, QString>)
                row.*member = value.toString();
            else if constexpr (std::is_same_v<T, bool>)
                row.*member = value.toBool();
            else if constexpr (std::is_same_v<T, qint32>)
                row.*member = value.toInt();
            else if constexpr (std::is_same_v<T, double>)
                row.*member = value.toDouble();
            else
                row.*member = value;
        });
}

std::shared_ptr<const ScriptClass> rowClass()
{
    // A function-local static is built on the first call and shared by later ones; C++ guards its
    // initialisation against concurrent first calls.
    static const std::shared_ptr<const ScriptClass> description = [] {
        auto c = std::make_shared<ScriptClass>(QStringLiteral("TDataAccessorBulkResultRow"));
        // These texts are the names scripts must write, so changing one breaks the scripts that
        // use it, while renaming only the C++ member does not.
        addField(*c, "areaID", &Row::areaID);
        addField(*c, "hasExisting", &Row::hasExisting);
        addField(*c, "hasRecommendation", &Row::hasRecommendation);
        addField(*c, "existingOID", &Row::existingOID);
        addField(*c, "existingCount", &Row::existingCount);
        addField(*c, "recommendedCount", &Row::recommendedCount);
        addField(*c, "recommendedValues", &Row::recommendedValues);
        addField(*c, "existingValues", &Row::existingValues);
        addField(*c, "existingInstallationState", &Row::existingInstallationState);
        addField(*c, "recommendedInstallationState", &Row::recommendedInstallationState);
        addField(*c, "recommendedInspectionState", &Row::recommendedInspectionState);
        addField(*c, "recommendedMonitorInspectionState", &Row::recommendedMonitorInspectionState);
        addField(*c, "recommendedInstallationDateTime", &Row::recommendedInstallationDateTime);
        addField(*c, "recommendedInspectionDateTime", &Row::recommendedInspectionDateTime);
        addField(*c, "recommendedMonitorInspectionDate", &Row::recommendedMonitorInspectionDate);
        addField(*c, "unitInstallationCost", &Row::unitInstallationCost);
        addField(*c, "unitItemCost", &Row::unitItemCost);
        addField(*c, "unitInstallationPrice", &Row::unitInstallationPrice);
        addField(*c, "unitItemPrice", &Row::unitItemPrice);
        addField(*c, "unitMaterialTax", &Row::unitMaterialTax);
        addField(*c, "unitInstallationTax", &Row::unitInstallationTax);
        addField(*c, "usedInProposal", &Row::usedInProposal);
        return c;
    }();
    return description;
}

std::shared_ptr<const ScriptClass> rowsClass()
{
    static const std::shared_ptr<const ScriptClass> description = [] {
        auto c = std::make_shared<ScriptClass>(QStringLiteral("TObjectList<TDataAccessorBulkResultRow>"));
        c->addProperty(QStringLiteral("Count"), [](ScriptObject &self, std::span<const Value>) {
            return Value(qint64(static_cast<BulkRows &>(self).m_owner.items.size()));
        });
        c->addIndexedProperty(
            QStringLiteral("Items"), 1,
            [](ScriptObject &self, std::span<const Value> index) {
                const auto &items = static_cast<BulkRows &>(self).m_owner.items;
                const qint64 i = index[0].toInt64();
                // Indexes run from 0 to Count - 1: with three rows, 2 gives the last one, while -1
                // and 3 raise. The test is made on the signed number, before the cast to size_t
                // would turn -1 into a huge index.
                if (i < 0 || i >= qint64(items.size()))
                    throw script::ValueError(QStringLiteral("List index out of bounds (%1)").arg(i));
                return Value::object(items[size_t(i)]);
            },
            {}, true);
        return c;
    }();
    return description;
}

std::shared_ptr<const ScriptClass> resultClass()
{
    static const std::shared_ptr<const ScriptClass> description = [] {
        auto c = std::make_shared<ScriptClass>(QStringLiteral("TDataAccessorBulkResult"));
        c->addProperty(QStringLiteral("items"), [](ScriptObject &self, std::span<const Value>) {
            return Value::object(static_cast<TDataAccessorBulkResult &>(self).itemsObject());
        });
        return c;
    }();
    return description;
}

// Defined outside the class because rowsClass() casts to BulkRows and so has to come after it.
const ScriptClass &BulkRows::scriptClass() const
{
    return *rowsClass();
}

} // namespace

const ScriptClass &TDataAccessorBulkResultRow::scriptClass() const
{
    return *rowClass();
}

const ScriptClass &TDataAccessorBulkResult::scriptClass() const
{
    return *resultClass();
}

std::shared_ptr<ScriptObject> TDataAccessorBulkResult::itemsObject()
{
    // Made on the first request and kept, so repeated reads of "items" return the same list
    // object.
    if (!m_itemsObject)
        m_itemsObject = std::make_shared<BulkRows>(*this);
    return m_itemsObject;
}

std::vector<std::shared_ptr<const ScriptClass>> TDataAccessorBulkResult::ScriptClasses()
{
    return { resultClass(), rowsClass(), rowClass() };
}

} // namespace kirn
