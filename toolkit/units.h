#pragma once
// Colours, twips and fonts as the definition stores them, turned into what Qt draws with.
#include <QByteArray>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <cstdint>
#include <optional>
#include <string_view>

#include "toolkit/definition.h"

namespace tk {

inline constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// The system colours the definition uses (top byte 0x80, number in the lowest byte).
namespace syscolor {
inline constexpr uint32_t kWindowBackground = 0x80000005;
inline constexpr uint32_t kWindowText = 0x80000008;
inline constexpr uint32_t kButtonFace = 0x8000000F;
inline constexpr uint32_t kButtonText = 0x80000012;
}  // namespace syscolor

constexpr bool isSystemColor(uint32_t color) { return (color >> 24) == 0x80; }

// 0x00BBGGRR as it is, or a system colour taken from the palette: 5 Base, 8 Text,
// 15 Button, 18 ButtonText (others: Window). Call it each time something is drawn.
QColor resolveColor(uint32_t color, const QPalette& palette);

// Points to pixels at 96/72, rounded: 9.75 -> 13, 12 -> 16, 18 -> 24.
int pointsToPixels(double points);

// The face, or its stand-in where the face is not on this desktop: "Arial Black" becomes
// Lato in its Black weight (fonts-lato), "MS Sans Serif" becomes Liberation Sans
// (fonts-liberation2). Size in pixels.
QFont makeFont(const FontDef& font);

// A cursor read from the bytes of a CUR file, with the file's own hotspot (directory entry,
// bytes 10-13). Empty when the bytes are not a readable cursor.
std::optional<QCursor> cursorFromCur(const QByteArray& file);
// The hotspot as the file stores it.
std::optional<QPoint> curHotspot(const QByteArray& file);

}  // namespace tk
