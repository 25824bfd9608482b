// Adds up the memory that a script's texts, arrays and objects hold, counting what several values
// share once, as the run's meter needs it to tell what a run holds.
#pragma once

#include "platform/script/value.h"

#include <QSet>

#include <vector>

namespace kirn::script {

class MemoryTally {
public:
    // A value and everything it refers to: the items of an array, what an object tells of itself.
    void addValue(const Value &value);
    void addText(const QString &text);
    void addBytes(qint64 bytes) { m_bytes += bytes; }
    qint64 bytes() const { return m_bytes; }

private:
    bool firstSight(const void *address);
    void visit(const Value &value);

    QSet<const void *> m_seen;
    std::vector<const ValueArray *> m_arrays; // still to visit: nesting needs no native stack
    qint64 m_bytes = 0;
};

// What the allocator keeps beside a text's or an array's own bytes.
constexpr qint64 kBlockOverhead = 32;

// The bytes an array just made holds: its items and the texts in them.
qint64 madeArrayBytes(const ValueArray &array);

// The bytes a value just made holds itself (its text or its array's items), for charging a meter.
inline qint64 madeBytes(const Value &value)
{
    if (value.isString())
        return qint64(value.stringValue().size()) * qint64(sizeof(QChar)) + kBlockOverhead;
    return value.isArray() ? madeArrayBytes(value.arrayValue()) : 0;
}

// The characters or items a value holds itself: the work of making or reading it.
inline qint64 workOf(const Value &value)
{
    if (value.isString())
        return value.stringValue().size();
    return value.isArray() ? qint64(value.arrayValue().items.size()) : 0;
}

} // namespace kirn::script
