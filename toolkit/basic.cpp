/*
 * Stateless helpers over Qt's strings and plain integers; add16 is the one that checks its result
 * and reports failure by throwing.
 */
#include "toolkit/basic.h"

#include <limits>

#include "toolkit/errors.h"

namespace tk {

int16_t add16(int16_t a, int16_t b) {
  // Added as int, where even -32768 + -32768 = -65536 fits, so the range check sees the true sum.
  const int sum = int(a) + int(b);
  if (sum < std::numeric_limits<int16_t>::min() || sum > std::numeric_limits<int16_t>::max())
    throw RuntimeError::overflow();
  return int16_t(sum);
}

QString toText(int16_t value) { return QString::number(value); }

bool textEqual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }

QString join(const QString& left, const QString& right) { return left + right; }

QByteArray toAnsi(const QString& text) { return text.toLatin1(); }

}  // namespace tk
