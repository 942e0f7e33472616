/*
 * Works out how many bytes fit across a table and spreads the parts of a line over that width, or
 * cuts the line when it is too long.
 */
#include "listkit/report_lines.h"

#include "platform/gbk.h"

#include <cmath>

int line_capacity(int table_width)
{
    return int(std::lround(table_width / 17.0));
}

LineText line_text(const QStringList& parts, int capacity)
{
    LineText line;
    const QString joined = parts.join(QString());
    const int length = gbk_byte_count(joined);
    // A length equal to the capacity also sets too_long, although nothing is cut then.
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
    if (parts.size() <= 1) {
        line.text = joined;
        return line;
    }
    // Three parts of 12 bytes in all at capacity 19 give 7 / 2 = 3 blanks per gap; the spare byte
    // stays unused.
    const int gap = (capacity - length) / int(parts.size() - 1);
    const QString blanks(gap, u' ');
    line.text = parts.join(blanks);
    return line;
}
