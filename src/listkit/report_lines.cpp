/*
 * Fits a header or footer line into the width of its table. line_capacity turns the width into a
 * byte budget, line_text builds the cell text against that budget, and spread_part_lefts turns
 * measured part widths into drawing positions.
 */
#include "listkit/report_lines.h"

#include "platform/gbk.h"

#include <algorithm>
#include <cmath>
#include <numeric>

int line_capacity(int table_width)
{
    return int(std::lround(table_width / 17.0));
}

LineText line_text(const QStringList& parts, int capacity)
{
    LineText line;
    QStringList cleaned = parts;
    for (QString& part : cleaned)
        part.replace(line_part_separator, u' ');
    const QString joined = cleaned.join(QString());
    const int length = gbk_byte_count(joined);
    // The separators are not counted. A text of exactly `capacity` bytes is flagged too, yet the
    // loop keeps it whole.
    if (!joined.isEmpty() && length >= capacity) {
        line.too_long = true;
        int bytes = 0;
        for (qsizetype i = 0; i < joined.size();) {
            // A surrogate pair is taken as one character, so the cut cannot split it.
            const qsizetype size = joined.at(i).isHighSurrogate() && i + 1 < joined.size() ? 2 : 1;
            const QString character = joined.mid(i, size);
            const int character_bytes = gbk_byte_count(character);
            if (bytes + character_bytes > capacity)
                break;
            line.text += character;
            bytes += character_bytes;
            i += size;
        }
        return line;
    }
    line.text = cleaned.size() <= 1 || joined.isEmpty() ? joined : cleaned.join(line_part_separator);
    return line;
}

QVector<double> spread_part_lefts(const QVector<double>& widths, double left, double right)
{
    QVector<double> lefts;
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Widths 20 and 30 between 0 and 100 give a gap of 50 and lefts 0 and 70.
    const double gap = widths.size() > 1 ? std::max(0.0, (right - left - total) / double(widths.size() - 1)) : 0.0;
    double x = left;
    for (double width : widths) {
        lefts << x;
        x += width + gap;
    }
    return lefts;
}
