// The value of a text slot in 8 bytes: no value, or the text's UTF-16 units in a block of their
// own behind their count. An area item holds sixty-odd text slots, and most of its memory went to
// them: as Nullable<QString> each took 32 bytes, and each text a block with a 16-byte header.
#pragma once

#include "helpers/nullable.h"

#include <QString>
#include <QStringView>

namespace kirn {

class SlotText {
public:
    SlotText() noexcept = default;
    SlotText(const Nullable<QString> &value);
    SlotText(const SlotText &other);
    SlotText(SlotText &&other) noexcept;
    SlotText &operator=(const SlotText &other);
    SlotText &operator=(SlotText &&other) noexcept;
    ~SlotText();

    bool hasValue() const { return m_block != nullptr; }
    // The text; empty when there is no value.
    QStringView view() const;
    Nullable<QString> toNullable() const;

    friend bool operator==(const SlotText &slot, const Nullable<QString> &value);
    friend bool operator==(const SlotText &a, const SlotText &b);

private:
    struct Block;
    static const Block kEmptyBlock;
    static const Block *blockOf(QStringView text);
    void release() noexcept;

    const Block *m_block = nullptr;
};

} // namespace kirn
