#pragma once

// Numbers read from texts and the text forms of amounts, rates and dates used throughout the program.
//
// Every rounding here is done on the decimal value that a double stands for (its shortest decimal
// form), half away from zero, so 2.675 gives "2.68" and 1.005 gives "1.01" although neither value is
// exact in binary. No function ever gives "-0.00": a value that rounds to zero is written unsigned.

#include <QDate>
#include <QString>

// The number that `text` holds after leading and trailing blanks are removed. A text that is no number
// (empty, "abc", "12abc", "1,234.5") or whose number is not finite ("nan", "inf", "1e999") gives 0.
// "," is not removed here; see amount_cell_number.
double text_to_number(const QString& text);

// The number of an amount typed by the operator or held in a grid cell: every "," is removed first,
// then the rest is read as text_to_number does ("1,234.5" gives 1234.5).
double amount_cell_number(const QString& text);

// True when the magnitude of `value` is at most 1e-7, the threshold below which an amount counts as
// zero (NaN is not zero).
bool is_zero_amount(double value);

// Two decimals, "." as decimal point, no thousands separators: 1234.5 gives "1234.50".
// A magnitude of at most 1e-7 and a non-finite value give "0.00".
QString money_text(double value);

// Four decimals with the same rules as money_text: 0.016 gives "0.0160".
QString rate_text(double value);

// Two decimals with "," between groups of three digits: -1234.5 gives "-1,234.50".
QString grouped_money_text(double value);

// The amount, rounded to the fen as money_text rounds it, in Chinese capital money characters as
// written on bank and tax forms; see money.cpp for the rules on units and zeros.
// 0 gives "零元整", 2100 gives "贰仟壹佰元整", 1000.05 gives "壹仟元零伍分", -5 gives "负伍元整".
QString capital_money_text(double value);

// "yyyy-MM-dd"; an invalid date gives "".
QString date_text(const QDate& date);

// "yy-MM-dd"; an invalid date gives "".
QString short_date_text(const QDate& date);

// A number as plain decimal text, as quantities, rates in per cent and shifted positions are printed:
// no exponent, no thousands separators, at most six decimals (rounded as money_text rounds), no trailing
// zeros and never "-0": 7.000000000000001 gives "7", 1.5 "1.5", -20 "-20", 1e20 "100000000000000000000".
QString plain_number_text(double value);
