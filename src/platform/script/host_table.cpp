/*
 * Keeps what a host publishes in three vectors, one per kind, behind a single hash from lower-case
 * name to kind and index. Publishing a name again with the same kind overwrites its slot, so an
 * index handed out earlier still fits; with another kind it appends a slot and repoints the name.
 * Slots are not reclaimed, and the returned flags tell the caller whether names have to be bound
 * anew.
 */
#include "platform/script/host_table.h"

namespace kirn::script {

bool HostTable::addFunction(const QString &name, HostFunction function)
{
    const QString key = name.toLower();
    auto it = m_names.find(key);
    if (it != m_names.end() && it->kind == Kind::Function) {
        m_functions[size_t(it->index)] = std::move(function);
        return false;
    }
    // Also reached when the name belongs to another kind: insert then replaces that entry, and the
    // old slot is left without a name.
    m_functions.push_back(std::move(function));
    m_names.insert(key, { Kind::Function, int(m_functions.size()) - 1 });
    return true;
}

bool HostTable::addValue(const QString &name, Value value)
{
    const QString key = name.toLower();
    auto it = m_names.find(key);
    if (it != m_names.end() && it->kind == Kind::Value) {
        m_values[size_t(it->index)] = std::move(value);
        return false;
    }
    m_values.push_back(std::move(value));
    m_names.insert(key, { Kind::Value, int(m_values.size()) - 1 });
    return true;
}

bool HostTable::addClass(std::shared_ptr<const ScriptClass> scriptClass)
{
    const QString key = scriptClass->name().toLower();
    auto it = m_names.find(key);
    if (it != m_names.end() && it->kind == Kind::Class) {
        m_classes[size_t(it->index)] = std::move(scriptClass);
        return true; // cached member lookups may point into the old class
    }
    m_classes.push_back(std::move(scriptClass));
    m_names.insert(key, { Kind::Class, int(m_classes.size()) - 1 });
    return true;
}

bool HostTable::remove(const QString &name)
{
    // The slot stays (other indices keep their meaning); only the name goes.
    return m_names.remove(name.toLower()) > 0;
}

const HostTable::Entry *HostTable::find(const QString &name) const
{
    auto it = m_names.constFind(name.toLower());
    return it == m_names.constEnd() ? nullptr : &*it;
}

} // namespace kirn::script
