#pragma once

// Numbers read from texts and the text forms of amounts, rates and dates used throughout the program.
//
// Every rounding here is done on the decimal value that a double stands for (its shortest decimal
// form), half away from zero, so 2.675 gives "2.68" and 1.005 gives "1.01" although neither value is
// exact in binary. No function ever gives "-0.00": a value that rounds to zero is written unsigned.

#include <QDate>
#include <QString>

#include <optional>

// The number that `text` holds after leading and trailing blanks are removed, with full-width digits,
// signs, comma and full stop and the ideographic full stop "。" read as their ASCII forms (a Chinese input
// method in full-width mode types them). A number is an optional sign, digits and at most one decimal
// point; it has at most 15 significant digits (all that a double holds exactly), so no typed number is
// ever silently altered. Anything else gives 0: a text that is no number (empty, "abc", "12abc",
// "1,234.5"), a number in exponent notation ("1e3") and one with more digits ("1234567890123456").
// "," is not removed here; see amount_cell_number.
double text_to_number(const QString& text);

// As text_to_number, but no value where text_to_number gives 0 for a text that is no number.
std::optional<double> read_number(const QString& text);

// The number rule of every box and cell the operator types a number into (amounts, rates, quantities,
// the amount boxes of the registers): every "," (and full-width "，") is removed first, then the rest is
// read as text_to_number does ("1,234.5" gives 1234.5; "1e5" and 16 significant digits are no number).
double amount_cell_number(const QString& text);

// As amount_cell_number, but no value for a text that is no number.
std::optional<double> read_amount(const QString& text);

// The typed number as the number rule reads it, in plain ASCII: blanks at both ends and every "," removed,
// full-width forms made ASCII, the digits and the point as typed ("１,０００.50" gives "1000.50"). No value
// when the rule reads no number. The text reads back as the same number everywhere, and the store takes it.
std::optional<QString> plain_typed_number(const QString& text);

// The shortest plain decimal text that reads back as `value`: no exponent, no separators, no trailing
// zeros, never "-0": 8.5 gives "8.5", 1e-5 "0.00001", 1e14 "100000000000000"; a non-finite value gives "0".
QString shortest_number_text(double value);

// The text with the full-width digits, "＋", "－", "，", "．" and the ideographic full stop "。" replaced by
// their ASCII forms; every other character is kept.
QString ascii_number_text(const QString& text);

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
// The standard wording ends at 仟万亿: an amount of 1e16 yuan or more (which would repeat 亿) gives "".
// No amount that the number rule holds comes near it.
QString capital_money_text(double value);

// "yyyy-MM-dd"; an invalid date gives "".
QString date_text(const QDate& date);

// "yy-MM-dd"; an invalid date gives "".
QString short_date_text(const QDate& date);

// A number as plain decimal text, as quantities, rates in per cent and shifted positions are printed:
// no exponent, no thousands separators, at most six decimals (rounded as money_text rounds), no trailing
// zeros and never "-0": 7.000000000000001 gives "7", 1.5 "1.5", -20 "-20", 1e20 "100000000000000000000".
QString plain_number_text(double value);
