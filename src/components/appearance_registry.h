// The process-wide registry of row appearances: each registered class with its registered name and
// options (for which slots it is meant and which slot starts with it). The built-in appearances are
// registered on first use; the system's own appearances add theirs after them.
#pragma once

#include "components/appearance_class.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace kirn {

enum class TRegisterAppearanceOption : unsigned {
    Footer = 1,
    Header = 2,
    Item = 4,
    ItemEdit = 8,
    DefaultFooter = 16,
    DefaultHeader = 32,
    DefaultItem = 64,
    DefaultItemEdit = 128,
};

class TRegisterAppearanceOptions {
public:
    constexpr TRegisterAppearanceOptions() = default;
    constexpr TRegisterAppearanceOptions(std::initializer_list<TRegisterAppearanceOption> options)
    {
        for (auto option : options)
            m_bits |= static_cast<unsigned>(option);
    }
    static constexpr TRegisterAppearanceOptions FromBits(unsigned bits)
    {
        TRegisterAppearanceOptions options;
        options.m_bits = bits;
        return options;
    }
    constexpr unsigned Bits() const { return m_bits; }
    constexpr bool contains(TRegisterAppearanceOption option) const
    {
        return (m_bits & static_cast<unsigned>(option)) != 0;
    }
    constexpr bool intersects(TRegisterAppearanceOptions other) const { return (m_bits & other.m_bits) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const TRegisterAppearanceOptions &) const = default;

private:
    unsigned m_bits = 0;
};

// The registry's value for one appearance class.
struct TRegisterAppearanceValue {
    QString Name;
    TRegisterAppearanceOptions Options;
    QString UnitName;
};

// One entry as GetRegisteredAppearances hands it out.
struct TRegisteredAppearance {
    QString Name;
    const AppearanceClass *Value = nullptr;
    QString UnitName;
    TRegisterAppearanceOptions Options;
};

class AppearanceRegistry {
public:
    // The registry, with the built-in appearances registered.
    static AppearanceRegistry &Instance();

    // Adds or replaces the class's entry; a Default option it carries is taken from every other class.
    void RegisterAppearance(const AppearanceClass *factory, const QString &displayName,
        TRegisterAppearanceOptions options, const QString &unitName = QString());
    // Registers each class that has a name at its index.
    void RegisterAppearances(const std::vector<const AppearanceClass *> &factories, const QStringList &displayNames,
        TRegisterAppearanceOptions options, const QString &unitName = QString());
    void UnregisterAppearance(const AppearanceClass *factory);
    void UnregisterAppearances(const std::vector<const AppearanceClass *> &factories);
    // Every entry, or those sharing an option with the filter, in registration order.
    std::vector<TRegisteredAppearance> GetRegisteredAppearances(TRegisterAppearanceOptions filter = {}) const;

    const TRegisterAppearanceValue *Find(const AppearanceClass *factory) const;
    // The class registered under the name, ignoring the case of ASCII letters; none when there is none.
    const AppearanceClass *FindByName(const QString &name) const;
    // The registered class of that class name, ignoring the case of ASCII letters.
    const AppearanceClass *FindByClassName(const QString &className) const;
    // The class that carries the option (the last one when several do).
    const AppearanceClass *FindAppearanceOption(TRegisterAppearanceOption option) const;

private:
    AppearanceRegistry() = default;
    struct Entry {
        const AppearanceClass *factory;
        TRegisterAppearanceValue value;
    };
    std::vector<Entry> m_entries;
};

// Registers the built-in appearances, in their fixed order.
void RegisterBuiltInAppearances(AppearanceRegistry &registry);

} // namespace kirn
