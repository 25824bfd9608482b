/*
 * Keeps the appearance classes in one vector in registration order, with the class pointer as key.
 * The first call of Instance fills it with the built-in classes; later registrations append to it
 * or replace an entry in place. Lookups are linear scans over that vector, so its order decides
 * which class wins when several match. Registering also edits other entries, since a Default
 * option moves to the newest class that claims it.
 */
#include "components/appearance_registry.h"

#include <algorithm>

namespace kirn {

namespace {

// Letter case of ASCII letters only, as registered names and class names are compared.
bool SameAsciiText(const QString &a, const QString &b)
{
    // Equal lengths are also what makes indexing b with a's positions valid below.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        // Just A to Z are folded, so 'K' (75) becomes 'k' (107), while an accented capital stays
        // different from its small letter.
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

constexpr TRegisterAppearanceOptions kDefaultOptions { TRegisterAppearanceOption::DefaultFooter,
    TRegisterAppearanceOption::DefaultHeader, TRegisterAppearanceOption::DefaultItem,
    TRegisterAppearanceOption::DefaultItemEdit };

} // namespace

AppearanceRegistry &AppearanceRegistry::Instance()
{
    // The built-ins are registered through the local reference. Calling Instance from inside this
    // initialiser would re-enter a static that is still being set up.
    static AppearanceRegistry *registry = [] {
        static AppearanceRegistry instance;
        RegisterBuiltInAppearances(instance);
        return &instance;
    }();
    return *registry;
}

void AppearanceRegistry::RegisterAppearance(const AppearanceClass *factory, const QString &displayName,
    TRegisterAppearanceOptions options, const QString &unitName)
{
    // Item with DefaultItem is 4 + 64 = 68, and the mask 240 leaves 64. Another entry holding 68
    // then drops to 4: it stays usable for items but is no longer the default.
    const unsigned defaults = options.Bits() & kDefaultOptions.Bits();
    if (defaults != 0)
        for (Entry &entry : m_entries)
            entry.value.Options = TRegisterAppearanceOptions::FromBits(entry.value.Options.Bits() & ~defaults);
    TRegisterAppearanceValue value { displayName, options, unitName };
    // A class registered again keeps its old position in the order.
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.factory == factory; });
    if (found != m_entries.end())
        found->value = value;
    else
        m_entries.push_back(Entry { factory, value });
}

void AppearanceRegistry::RegisterAppearances(const std::vector<const AppearanceClass *> &factories,
    const QStringList &displayNames, TRegisterAppearanceOptions options, const QString &unitName)
{
    // Surplus classes or names are ignored. If the options carry a Default, each class takes it
    // from the one before, so the last keeps it.
    for (size_t i = 0; i < factories.size() && static_cast<qsizetype>(i) < displayNames.size(); ++i)
        RegisterAppearance(factories[i], displayNames[static_cast<qsizetype>(i)], options, unitName);
}

void AppearanceRegistry::UnregisterAppearance(const AppearanceClass *factory)
{
    std::erase_if(m_entries, [&](const Entry &entry) { return entry.factory == factory; });
}

void AppearanceRegistry::UnregisterAppearances(const std::vector<const AppearanceClass *> &factories)
{
    for (const AppearanceClass *factory : factories)
        UnregisterAppearance(factory);
}

std::vector<TRegisteredAppearance> AppearanceRegistry::GetRegisteredAppearances(TRegisterAppearanceOptions filter) const
{
    std::vector<TRegisteredAppearance> result;
    for (const Entry &entry : m_entries)
        if (filter.isEmpty() || entry.value.Options.intersects(filter))
            result.push_back(
                TRegisteredAppearance { entry.value.Name, entry.factory, entry.value.UnitName, entry.value.Options });
    return result;
}

const TRegisterAppearanceValue *AppearanceRegistry::Find(const AppearanceClass *factory) const
{
    // The result points into the vector, so registering or unregistering can leave it dangling.
    for (const Entry &entry : m_entries)
        if (entry.factory == factory)
            return &entry.value;
    return nullptr;
}

const AppearanceClass *AppearanceRegistry::FindByName(const QString &name) const
{
    // Names are not checked for uniqueness; the earliest entry wins.
    for (const Entry &entry : m_entries)
        if (SameAsciiText(entry.value.Name, name))
            return entry.factory;
    return nullptr;
}

const AppearanceClass *AppearanceRegistry::FindByClassName(const QString &className) const
{
    for (const Entry &entry : m_entries)
        if (SameAsciiText(entry.factory->ClassName(), className))
            return entry.factory;
    return nullptr;
}

const AppearanceClass *AppearanceRegistry::FindAppearanceOption(TRegisterAppearanceOption option) const
{
    const AppearanceClass *found = nullptr;
    // No break, so the last match stays. This matters for options such as Item that several
    // classes share.
    for (const Entry &entry : m_entries)
        if (entry.value.Options.contains(option))
            found = entry.factory;
    return found;
}

} // namespace kirn
