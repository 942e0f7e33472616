#pragma once

// The header line and the footer line of a report: the parts the operator separated by "|", spread over
// the width of the table. Lengths count GBK bytes, so a Chinese character counts 2.

#include <QString>
#include <QStringList>

// The bytes a line may hold: the table width / 17, to the nearest whole number (331 gives 19, 332 gives 20).
int line_capacity(int table_width);

struct LineText {
    QString text;
    bool too_long = false; // the joined parts are at least as long as the capacity: the operator is warned
};

// The parts joined without separator when that is at least `capacity` bytes long (cut to the first
// `capacity` bytes; a Chinese character that the cut would halve is dropped whole); otherwise the parts
// with the same count of blanks between each two, as many as the spare bytes divided by the gaps allow.
// An empty joined text is never too long.
LineText line_text(const QStringList& parts, int capacity);
