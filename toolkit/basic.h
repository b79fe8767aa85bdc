#pragma once
// The few value operations handlers use: 16-bit truth values, checked 16-bit arithmetic and
// text. Texts are QString; they become 8-bit bytes only on their way to an external call.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tk {

// Truth values of properties are 16-bit.
inline constexpr int16_t True = -1;
inline constexpr int16_t False = 0;

// a + b; raises run-time error 6 (Overflow) when the sum leaves the 16-bit range.
int16_t add16(int16_t a, int16_t b);

// Decimal digits with a minus sign where negative, no leading blank: 7 -> "7".
QString toText(int16_t value);

// Equal only for the same characters, case included.
bool textEqual(const QString& a, const QString& b);

// left then right.
QString join(const QString& left, const QString& right);

// Zero-terminated 8-bit bytes for an external call, in the system's 8-bit code page, which
// here is ISO 8859-1 (Latin-1): characters it lacks become '?'. constData() is the string
// to pass; it stays valid while the QByteArray lives.
QByteArray toAnsi(const QString& text);

}  // namespace tk
