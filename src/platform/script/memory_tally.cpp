/*
 * Counts the bytes of texts, arrays and objects, each address once. addValue drives the walk:
 * visit counts one value and queues an array not met before, and the loop works the queue off, so
 * deep nesting or an array that contains itself still ends. Objects report through tallyMemory on
 * the same tally.
 */
#include "platform/script/memory_tally.h"

#include "platform/script/script_class.h"

namespace kirn::script {

bool MemoryTally::firstSight(const void *address)
{
    if (m_seen.contains(address))
        return false;
    m_seen.insert(address);
    return true;
}

void MemoryTally::addText(const QString &text)
{
    // Texts of the program's source (literals) have no block of their own.
    if (text.capacity() == 0 || !firstSight(text.constData()))
        return;
    // The extra character is the terminating null: a capacity of 10 gives 11 * 2 + 32 = 54 bytes.
    m_bytes += qint64(text.capacity() + 1) * qint64(sizeof(QChar)) + kBlockOverhead;
}

void MemoryTally::visit(const Value &value)
{
    switch (value.type()) {
    case ValueType::String:
        addText(value.stringValue());
        break;
    case ValueType::Array: {
        const ValueArray &array = value.arrayValue();
        if (firstSight(&array)) {
            // The item slots are paid for here, so visiting a plain number later adds nothing.
            m_bytes
                += qint64(sizeof(ValueArray)) + qint64(array.items.capacity()) * qint64(sizeof(Value)) + kBlockOverhead;
            m_arrays.push_back(&array);
        }
        break;
    }
    case ValueType::Object:
        if (const ScriptObject *object = value.objectValue(); object && firstSight(object))
            object->tallyMemory(*this);
        break;
    default:
        break;
    }
}

void MemoryTally::addValue(const Value &value)
{
    visit(value);
    while (!m_arrays.empty()) {
        const ValueArray *array = m_arrays.back();
        m_arrays.pop_back();
        for (const Value &item : array->items)
            visit(item);
    }
}

qint64 madeArrayBytes(const ValueArray &array)
{
    // Routines that make arrays fill them with texts of their own (pieces, names).
    qint64 bytes = qint64(array.items.size()) * qint64(sizeof(Value)) + kBlockOverhead;
    // A nested array counts only with its slot here; its own items are not followed.
    for (const Value &item : array.items) {
        if (item.isString())
            bytes += qint64(item.stringValue().size()) * qint64(sizeof(QChar));
    }
    return bytes;
}

} // namespace kirn::script
