/*
 * Judges a PDF by working backwards from its end. The closing marker leads to the startxref
 * number, the number to the cross-reference table, and each in-use entry of that table to an
 * object header that must stand exactly at the listed offset. Positions are checked against the
 * size, so cut-off data gives false.
 */
#include "platform/pdf_file_check.h"

#include <QFile>

namespace {

bool is_pdf_space(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

qsizetype skip_spaces(const QByteArray& bytes, qsizetype at)
{
    while (at < bytes.size() && is_pdf_space(bytes.at(at)))
        ++at;
    return at;
}

// A decimal number at `at` (after blanks); -1 when there is none. `at` moves past it.
qint64 read_number(const QByteArray& bytes, qsizetype& at)
{
    at = skip_spaces(bytes, at);
    const qsizetype start = at;
    qint64 value = 0;
    // Eighteen digits fit a qint64, so the value cannot overflow; further digits stay unread.
    while (at < bytes.size() && bytes.at(at) >= '0' && bytes.at(at) <= '9' && at - start < 18)
        value = value * 10 + (bytes.at(at++) - '0');
    return at == start ? -1 : value;
}

bool keyword_at(const QByteArray& bytes, qsizetype at, QByteArrayView keyword)
{
    return at >= 0 && at + keyword.size() <= bytes.size() && QByteArrayView(bytes).sliced(at, keyword.size()) == keyword;
}

// "<object> <generation> obj" at `offset`.
bool object_at(const QByteArray& bytes, qint64 offset, qint64 object)
{
    // The byte before must be blank, or an offset one byte into "12 0 obj" would pass for object
    // 2.
    if (offset < 0 || offset >= bytes.size() || (offset > 0 && !is_pdf_space(bytes.at(offset - 1))))
        return false;
    qsizetype at = qsizetype(offset);
    // read_number skips blanks, so a blank at the offset is refused first; otherwise an offset one
    // byte early would pass.
    if (is_pdf_space(bytes.at(at)) || read_number(bytes, at) != object || read_number(bytes, at) < 0)
        return false;
    return keyword_at(bytes, skip_spaces(bytes, at), "obj");
}

} // namespace

bool is_complete_pdf(const QByteArray& bytes)
{
    if (!bytes.startsWith("%PDF-"))
        return false;
    qsizetype end = bytes.size();
    while (end > 0 && is_pdf_space(bytes.at(end - 1)))
        --end;
    if (!QByteArrayView(bytes).first(end).endsWith("%%EOF"))
        return false;
    qsizetype at = bytes.lastIndexOf("startxref", end);
    if (at < 0)
        return false;
    at += qsizetype(sizeof("startxref") - 1);
    const qint64 xref = read_number(bytes, at);
    // Only blanks may stand between the number and the marker, whose five characters begin at end
    // - 5.
    if (xref <= 0 || xref >= bytes.size() || skip_spaces(bytes, at) != end - 5)
        return false;

    at = qsizetype(xref);
    if (!keyword_at(bytes, at, "xref"))
        return false;
    at += 4;
    int sections = 0;
    for (;;) {
        at = skip_spaces(bytes, at);
        if (keyword_at(bytes, at, "trailer"))
            return sections > 0;
        const qint64 first = read_number(bytes, at);
        const qint64 count = read_number(bytes, at);
        if (first < 0 || count < 0)
            return false;
        ++sections;
        // The bound below lets the loop read byte 17 of each entry, and dividing instead of
        // multiplying keeps a huge count from overflowing.
        at = skip_spaces(bytes, at);
        // Each entry is exactly 20 bytes: 10-digit offset, blank, 5-digit generation, blank, n or f, EOL.
        if (count > (bytes.size() - at) / 20)
            return false;
        for (qint64 i = 0; i < count; ++i, at += 20) {
            qsizetype field = at;
            const qint64 offset = read_number(bytes, field);
            const char kind = bytes.at(at + 17);
            if (offset < 0 || (kind != 'n' && kind != 'f'))
                return false;
            // Entries count up from first: in a section "5 3" the third one must lead to object 7.
            if (kind == 'n' && !object_at(bytes, offset, first + i))
                return false;
        }
    }
}

bool is_complete_pdf_file(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    return in.error() == QFileDevice::NoError && is_complete_pdf(bytes);
}
