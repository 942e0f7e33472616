#pragma once

#include <QString>

// The text of a computed number in a report (custom column values, statistics sums): rounded half away
// from zero on the decimal value the double stands for, with `decimals` places from -3 to 3 (clamped).
// A negative count rounds to 10^|decimals| and writes no decimals: 12345.6 at -2 gives "12300".
// `thousands` puts "," between groups of three integer digits. A value that rounds to zero is written
// without sign, and a value that is not finite gives zero.
QString report_number_text(double value, int decimals, bool thousands);
