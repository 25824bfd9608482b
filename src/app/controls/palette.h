// The colours the screens share, as ARGB values; a colour only one screen uses stays with it.
#pragma once

#include "app/controls/alpha_color.h"

namespace kirn {

constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr TAlphaColor kDarkRed = 0xFFCC0000;
// The program's green: headers, running tasks, chosen entries.
constexpr TAlphaColor kGreen = 0xFF009900;
constexpr TAlphaColor kLightGreen = 0xFFD6EFD5;
// The pale yellow behind the selected row or entry.
constexpr TAlphaColor kSelected = 0xFFFFF7CC;
// Frames, panels and quiet buttons.
constexpr TAlphaColor kFrameGrey = 0xFFEEEEEE;
constexpr TAlphaColor kPanelGrey = 0xFFF7F7F7;
constexpr TAlphaColor kLightGrey = 0xFFD3D3D3;
constexpr TAlphaColor kSilverGrey = 0xFFCCCCCC;
constexpr TAlphaColor kDarkGrey = 0xFFA9A9A9;
constexpr TAlphaColor kGrey = 0xFF808080;
constexpr TAlphaColor kMidGrey = 0xFF777777;

} // namespace kirn
