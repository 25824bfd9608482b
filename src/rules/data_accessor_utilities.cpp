#include "rules/data_accessor_utilities.h"

#include "model/ibf_file.h"

namespace kirn {

namespace {

using script::ScriptClass;
using script::ScriptObject;
using script::Value;

// The "items" list of the utilities: Count and the default index items[i].
class UtilityItems : public ScriptObject {
public:
    explicit UtilityItems(TDataAccessorUtilities &owner)
        : m_owner(owner)
    {
    }
    const ScriptClass &scriptClass() const override;
    TDataAccessorUtilities &m_owner;
};

std::shared_ptr<const ScriptClass> utilityClass()
{
    static const std::shared_ptr<const ScriptClass> description = [] {
        auto c = std::make_shared<ScriptClass>(QStringLiteral("TDataAccessorUtility"));
        const auto text = [&c](const char *name, QString TDataAccessorUtility::*member) {
            c->addProperty(
                QString::fromLatin1(name),
                [member](ScriptObject &self, std::span<const Value>) {
                    return Value(static_cast<TDataAccessorUtility &>(self).*member);
                },
                [member](ScriptObject &self, std::span<const Value>, const Value &value) {
                    static_cast<TDataAccessorUtility &>(self).*member = value.toString();
                });
        };
        const auto number = [&c](const char *name, double TDataAccessorUtility::*member) {
            c->addProperty(
                QString::fromLatin1(name),
                [member](ScriptObject &self, std::span<const Value>) {
                    return Value(static_cast<TDataAccessorUtility &>(self).*member);
                },
                [member](ScriptObject &self, std::span<const Value>, const Value &value) {
                    static_cast<TDataAccessorUtility &>(self).*member = value.toDouble();
                });
        };
        text("Name", &TDataAccessorUtility::Name);
        text("FuelType", &TDataAccessorUtility::FuelType);
        number("Cost", &TDataAccessorUtility::Cost);
        number("Usage", &TDataAccessorUtility::Usage);
        number("CostPeak", &TDataAccessorUtility::CostPeak);
        number("UsagePeak", &TDataAccessorUtility::UsagePeak);
        text("AccountNumber", &TDataAccessorUtility::AccountNumber);
        number("UnitCost", &TDataAccessorUtility::UnitCost);
        number("UnitCostPeak", &TDataAccessorUtility::UnitCostPeak);
        text("FuelUnit", &TDataAccessorUtility::FuelUnit);
        return c;
    }();
    return description;
}

std::shared_ptr<const ScriptClass> itemsClass()
{
    static const std::shared_ptr<const ScriptClass> description = [] {
        auto c = std::make_shared<ScriptClass>(QStringLiteral("TObjectList<TDataAccessorUtility>"));
        c->addProperty(QStringLiteral("Count"), [](ScriptObject &self, std::span<const Value>) {
            return Value(qint64(static_cast<UtilityItems &>(self).m_owner.items.size()));
        });
        c->addIndexedProperty(
            QStringLiteral("Items"), 1,
            [](ScriptObject &self, std::span<const Value> index) {
                const auto &items = static_cast<UtilityItems &>(self).m_owner.items;
                const qint64 i = index[0].toInt64();
                if (i < 0 || i >= qint64(items.size()))
                    throw script::ValueError(QStringLiteral("List index out of bounds (%1)").arg(i));
                return Value::object(items[size_t(i)]);
            },
            {}, true);
        return c;
    }();
    return description;
}

std::shared_ptr<const ScriptClass> utilitiesClass()
{
    static const std::shared_ptr<const ScriptClass> description = [] {
        auto c = std::make_shared<ScriptClass>(QStringLiteral("TDataAccessorUtilities"));
        c->addProperty(QStringLiteral("items"), [](ScriptObject &self, std::span<const Value>) {
            return Value::object(static_cast<TDataAccessorUtilities &>(self).itemsObject());
        });
        return c;
    }();
    return description;
}

const ScriptClass &UtilityItems::scriptClass() const
{
    return *itemsClass();
}

} // namespace

TDataAccessorUtilities::TDataAccessorUtilities(TIBF_File *file)
{
    if (!file)
        return;
    for (TIBF_Utility *utility : file->Utilities()) {
        auto copy = std::make_shared<TDataAccessorUtility>();
        copy->Name = utility->Name();
        copy->FuelType = utility->FuelType();
        copy->Cost = utility->Cost().valueOrDefault();
        copy->Usage = utility->Usage().valueOrDefault();
        copy->CostPeak = utility->CostPeak().valueOrDefault();
        copy->UsagePeak = utility->UsagePeak().valueOrDefault();
        copy->AccountNumber = utility->AccountNumber().valueOrDefault();
        copy->UnitCost = utility->UnitCost().valueOrDefault();
        copy->UnitCostPeak = utility->UnitCostPeak().valueOrDefault();
        copy->FuelUnit = utility->FuelUnit().valueOrDefault();
        items.push_back(std::move(copy));
    }
}

const ScriptClass &TDataAccessorUtility::scriptClass() const
{
    return *utilityClass();
}

const ScriptClass &TDataAccessorUtilities::scriptClass() const
{
    return *utilitiesClass();
}

std::shared_ptr<ScriptObject> TDataAccessorUtilities::itemsObject()
{
    if (!m_itemsObject)
        m_itemsObject = std::make_shared<UtilityItems>(*this);
    return m_itemsObject;
}

std::vector<std::shared_ptr<const ScriptClass>> TDataAccessorUtilities::ScriptClasses()
{
    return { utilitiesClass(), itemsClass(), utilityClass() };
}

} // namespace kirn
