/*
 * Keeps a nullable text in one pointer to a block holding a unit count and then the UTF-16 units.
 * A null pointer means no value, the shared static block means empty text, and any other block
 * belongs to exactly one SlotText. Copies therefore duplicate the block, while moves hand the
 * pointer over.
 */
#include "model/slot_text.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace kirn {

// The count of units; the units follow it.
struct SlotText::Block {
    quint32 size;
};

namespace {

const char16_t *unitsOf(const void *block)
{
    return reinterpret_cast<const char16_t *>(static_cast<const char *>(block) + sizeof(quint32));
}

} // namespace

// Every empty text shares this block, which is never freed.
const SlotText::Block SlotText::kEmptyBlock { 0 };

const SlotText::Block *SlotText::blockOf(QStringView text)
{
    // A null QString inside a set Nullable also lands here, so it is kept as empty text and not as
    // no value.
    if (text.isEmpty())
        return &kEmptyBlock;
    const size_t units = size_t(text.size());
    // No terminator is stored: "abc" takes 4 + 3 * 2 = 10 bytes.
    void *memory = std::malloc(sizeof(Block) + units * sizeof(char16_t));
    if (!memory)
        throw std::bad_alloc();
    auto *block = static_cast<Block *>(memory);
    block->size = quint32(units);
    std::memcpy(const_cast<char16_t *>(unitsOf(block)), text.utf16(), units * sizeof(char16_t));
    return block;
}

void SlotText::release() noexcept
{
    // The shared block is static storage and must never reach free.
    if (m_block && m_block != &kEmptyBlock)
        std::free(const_cast<Block *>(m_block));
    m_block = nullptr;
}

SlotText::SlotText(const Nullable<QString> &value)
    : m_block(value.hasValue() ? blockOf(value.value()) : nullptr)
{
}

SlotText::SlotText(const SlotText &other)
    : m_block(other.m_block ? blockOf(other.view()) : nullptr)
{
}

SlotText::SlotText(SlotText &&other) noexcept
    : m_block(std::exchange(other.m_block, nullptr))
{
}

SlotText &SlotText::operator=(const SlotText &other)
{
    if (this != &other) {
        // Copying before the release keeps the old text intact if the allocation throws.
        const Block *copy = other.m_block ? blockOf(other.view()) : nullptr;
        release();
        m_block = copy;
    }
    return *this;
}

SlotText &SlotText::operator=(SlotText &&other) noexcept
{
    if (this != &other) {
        release();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

SlotText::~SlotText()
{
    release();
}

QStringView SlotText::view() const
{
    if (!m_block)
        return {};
    return QStringView(unitsOf(m_block), qsizetype(m_block->size));
}

Nullable<QString> SlotText::toNullable() const
{
    if (!m_block)
        return {};
    return view().toString();
}

bool operator==(const SlotText &slot, const Nullable<QString> &value)
{
    // No value equals only no value, so it differs from an empty text.
    if (!slot.hasValue() || value.isNull())
        return slot.hasValue() == value.hasValue();
    return slot.view() == QStringView(value.value());
}

bool operator==(const SlotText &a, const SlotText &b)
{
    if (!a.hasValue() || !b.hasValue())
        return a.hasValue() == b.hasValue();
    return a.view() == b.view();
}

} // namespace kirn
