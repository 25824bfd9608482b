// The colours the screens share, as ARGB values; a colour only one screen uses stays with it.
#pragma once

#include "app/controls/alpha_color.h"

namespace kirn {

constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr TAlphaColor kDarkRed = 0xFFCC0000;
constexpr TAlphaColor kBlue = 0xFF0000FF;
constexpr TAlphaColor kLightBlue = 0xFFBAE2FB;
// The program's green: headers, running tasks, chosen entries.
constexpr TAlphaColor kGreen = 0xFF009900;
constexpr TAlphaColor kLightGreen = 0xFFD6EFD5;
// The darker green of the take-photo and up/down buttons.
constexpr TAlphaColor kDarkGreen = 0xFF287D25;
// The pale yellow behind the selected row or entry.
constexpr TAlphaColor kSelected = 0xFFFFF7CC;
// The pale yellow of note-like panels.
constexpr TAlphaColor kPaleYellow = 0xFFFFFABD;
// Frames, panels and quiet buttons.
constexpr TAlphaColor kFrameGrey = 0xFFEEEEEE;
constexpr TAlphaColor kPanelGrey = 0xFFF7F7F7;
constexpr TAlphaColor kWhiteSmoke = 0xFFF5F5F5;
constexpr TAlphaColor kPaleGrey = 0xFFE0E0E0;
constexpr TAlphaColor kLightGrey = 0xFFD3D3D3;
constexpr TAlphaColor kSilver = 0xFFC0C0C0;
constexpr TAlphaColor kSilverGrey = 0xFFCCCCCC;
constexpr TAlphaColor kDarkGrey = 0xFFA9A9A9;
constexpr TAlphaColor kGrey = 0xFF808080;
constexpr TAlphaColor kMidGrey = 0xFF777777;
// The near-black of explanations and dark glyphs.
constexpr TAlphaColor kCharcoal = 0xFF222222;

} // namespace kirn
