#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The text of a computed number in a report (custom column values, statistics sums): rounded half away
// from zero on the decimal value the double stands for, with `decimals` places from -3 to 3 (clamped).
// A negative count rounds to 10^|decimals| and writes no decimals: 12345.6 at -2 gives "12300".
// `thousands` puts "," between groups of three integer digits. A value that rounds to zero is written
// without sign, and a value that is not finite gives zero.
QString report_number_text(double value, int decimals, bool thousands);

// The number of a plain decimal text, read straight from the characters: an optional "+" or "-", ASCII
// digits with at most one ".", at least one digit, and, when `skip_commas`, any number of "," among them
// (removed as a thousands separator is). Such a text with at most 15 significant digits gives exactly the
// double that a correctly rounded conversion (QString::toDouble) gives. Any other text (blanks,
// full-width characters, an exponent, more digits) gives no value: the caller then applies its full rule.
// The totals of long lists read each amount once through this.
std::optional<double> plain_decimal_number(QStringView text, bool skip_commas);
