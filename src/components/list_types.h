// Value types shared by the list control's rows, row objects and appearances: alignments, draw
// states, button and accessory kinds, ARGB colours and the colour and opacity routines.
#pragma once

#include <QtGlobal>

#include <cstdint>

namespace kirn {

// 32-bit ARGB colour ($AARRGGBB); 0 taken from a style means the style gives none.
using TAlphaColor = std::uint32_t;
// The list control's own colours where neither a style nor its user gives one.
constexpr TAlphaColor kListBlack = 0xFF000000;
constexpr TAlphaColor kListWhite = 0xFFFFFFFF;
constexpr TAlphaColor kListBlue = 0xFF0000FF;

// Horizontal and vertical placement of an object inside its row rectangle.
enum class TVOListItemAlign { Leading, Center, Trailing };

// What a row is: a normal row, a section header or a section footer.
enum class TVOListItemPurpose { None, Header, Footer };

// A small set of purposes (the control collects changed purposes during appearance batches).
class TVOListItemPurposes {
public:
    constexpr TVOListItemPurposes() = default;
    constexpr TVOListItemPurposes(std::initializer_list<TVOListItemPurpose> purposes)
    {
        for (auto purpose : purposes)
            m_bits |= bit(purpose);
    }
    constexpr bool contains(TVOListItemPurpose purpose) const { return (m_bits & bit(purpose)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr void insert(TVOListItemPurpose purpose) { m_bits |= bit(purpose); }
    constexpr TVOListItemPurposes operator+(TVOListItemPurposes other) const { return fromBits(m_bits | other.m_bits); }
    constexpr TVOListItemPurposes operator-(TVOListItemPurposes other) const
    {
        return fromBits(m_bits & ~other.m_bits);
    }
    constexpr TVOListItemPurposes operator*(TVOListItemPurposes other) const { return fromBits(m_bits & other.m_bits); }
    constexpr bool operator==(const TVOListItemPurposes &) const = default;

private:
    static constexpr unsigned bit(TVOListItemPurpose purpose) { return 1u << static_cast<unsigned>(purpose); }
    static constexpr TVOListItemPurposes fromBits(unsigned bits)
    {
        TVOListItemPurposes result;
        result.m_bits = bits;
        return result;
    }
    unsigned m_bits = 0;
};

// The states a row is drawn in, as a set.
enum class TVOListItemDrawState { Selected = 1, Deleting = 2, EditMode = 4 };
class TVOListItemDrawStates {
public:
    constexpr TVOListItemDrawStates() = default;
    constexpr TVOListItemDrawStates(std::initializer_list<TVOListItemDrawState> states)
    {
        for (auto state : states)
            m_bits |= static_cast<unsigned>(state);
    }
    constexpr bool contains(TVOListItemDrawState state) const { return (m_bits & static_cast<unsigned>(state)) != 0; }
    constexpr void insert(TVOListItemDrawState state) { m_bits |= static_cast<unsigned>(state); }
    constexpr bool operator==(const TVOListItemDrawStates &) const = default;

private:
    unsigned m_bits = 0;
};

enum class TVOImageScalingMode { StretchWithAspect, Original, Stretch };
enum class TVOAccessoryType { More, Checkmark, Detail };
enum class TVOGlyphButtonType { Add, Delete, Checkbox };
enum class TVOTextButtonType { Normal, Delete };

// Text alignment and trimming inside a text layout.
enum class TTextAlign { Center, Leading, Trailing };
enum class TTextTrimming { None, Character, Word };

// Objects whose effective opacity falls below one step of 8-bit alpha are not drawn.
constexpr double kMinDrawOpacity = 0.003921569;

// Mixes each of the four 8-bit channels: c1 + round((c2 - c1) * alpha), ties to even, low 8 bits.
TAlphaColor Blend(TAlphaColor color1, TAlphaColor color2, double alpha);

} // namespace kirn
