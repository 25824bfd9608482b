// The names a host published for scripts: functions, values (objects and constants) and classes.
// The resolver binds script names to their indices; the evaluator reaches them by index.
#pragma once

#include "platform/script/script_class.h"
#include "platform/script/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kirn::script {

class HostTable {
public:
    enum class Kind { Function, Value, Class };
    struct Entry {
        Kind kind;
        int index;
    };

    // Adding a name that exists replaces the entry in place when it has the same kind; the return
    // value says whether the set of names changed (compiled scripts then bind anew).
    bool addFunction(const QString &name, HostFunction function);
    bool addValue(const QString &name, Value value);
    bool addClass(std::shared_ptr<const ScriptClass> scriptClass);
    bool remove(const QString &name);

    const Entry *find(const QString &name) const;
    // Every published name, in lower case.
    QStringList names() const { return m_names.keys(); }
    const HostFunction &function(int index) const { return m_functions[size_t(index)]; }
    const Value &value(int index) const { return m_values[size_t(index)]; }
    const ScriptClass *scriptClass(int index) const { return m_classes[size_t(index)].get(); }

private:
    QHash<QString, Entry> m_names; // lower-case name
    std::vector<HostFunction> m_functions;
    std::vector<Value> m_values;
    std::vector<std::shared_ptr<const ScriptClass>> m_classes;
};

} // namespace kirn::script
