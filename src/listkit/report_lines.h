#pragma once

// The header line and the footer line of a report: the parts the operator separated by "|", spread over
// the width of the table. Lengths count GBK bytes, so a Chinese character counts 2.

#include <QString>
#include <QStringList>
#include <QVector>

// The bytes a line may hold: the table width / 17, to the nearest whole number (331 gives 19, 332 gives 20).
int line_capacity(int table_width);

// What stands between the parts of a spread line in its cell's text. The painter spreads the parts by
// their drawn widths: the first starts at the cell's left edge, the last ends at its right edge, and the
// gaps between them are equal. (Blanks cannot do that: a blank of the mapped faces is far narrower than
// half a Chinese character.)
inline constexpr QChar line_part_separator = u'\t';

struct LineText {
    QString text;
    bool too_long = false; // the joined parts are at least as long as the capacity: the operator is warned
};

// The parts joined without separator when that is at least `capacity` bytes long (cut to the first
// `capacity` bytes; a Chinese character that the cut would halve is dropped whole); otherwise the parts
// joined by line_part_separator, to be spread over the cell (a single part is the whole line). A
// separator typed inside a part becomes a blank. An empty joined text is never too long.
LineText line_text(const QStringList& parts, int capacity);

// The left ends of parts `widths` wide spread from `left` to `right`: the first at `left`, the last
// ending at `right`, equal gaps between; parts wider together than the room follow one another from
// `left` without gaps.
QVector<double> spread_part_lefts(const QVector<double>& widths, double left, double right);
