/*
 * Writes the built-in table template as a byte string and parses such strings back into row
 * heights, column widths and cells. Both directions follow one fixed field order: signature,
 * counts, heights, widths, cell records, closing block, so a change to the order or size of a
 * field has to be made on both sides. The parser works through a cursor that remembers failure,
 * and it returns either a complete table or nothing.
 */
#include "listkit/table_template.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The writer ends with four words, a half word, two words and 10 bytes: 16 + 2 + 8 + 10 = 36.
constexpr int closing_block_size = 36;
constexpr int max_count = 10000;
constexpr int max_size = 100000;
constexpr int max_font_name = 64;

void put32(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

void put16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

// Reads little-endian words from the front of a byte array; a read past the end marks the reader failed.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    quint32 word32()
    {
        if (!take(4))
            return 0;
        quint32 value = 0;
        // take() has already moved position_ past the word, so its bytes lie at position_ - 4 to
        // position_ - 1, the highest last. The quint8 cast keeps a byte of 0x80 or more from being
        // sign-extended over the other bits.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | quint8(bytes_.at(position_ - 4 + i));
        return value;
    }
    quint16 word16()
    {
        if (!take(2))
            return 0;
        return quint16(quint8(bytes_.at(position_ - 2)) | (quint8(bytes_.at(position_ - 1)) << 8));
    }
    QByteArray raw(int count)
    {
        if (!take(count))
            return {};
        return bytes_.mid(position_ - count, count);
    }
    bool failed() const { return failed_; }
    qsizetype remaining() const { return bytes_.size() - position_; }

private:
    bool take(qsizetype count)
    {
        // Failure is sticky and leaves the position unchanged. Later reads then yield 0 or an
        // empty array, so callers can read several fields and test failed() once.
        if (failed_ || count < 0 || remaining() < count) {
            failed_ = true;
            return false;
        }
        position_ += count;
        return true;
    }

    // Held by reference: the byte array must outlive the reader.
    const QByteArray& bytes_;
    qsizetype position_ = 0;
    bool failed_ = false;
};

} // namespace

QByteArray table_template()
{
    QByteArray bytes("SDTW");
    put32(bytes, 3);
    put32(bytes, 2);
    put32(bytes, 0);
    put32(bytes, 0);
    for (int i = 0; i < 3; ++i)
        put32(bytes, 59);
    for (int i = 0; i < 2; ++i)
        put32(bytes, 312);
    const QByteArray font = QStringEncoder("GBK").encode(QStringLiteral("宋体"));
    // The low four bits, which the parser takes as the alignment, are 5 in all three: 133 is 0x85
    // and 245 is 0xF5.
    const quint32 styles[3] = {5, 133, 245};
    for (quint32 style : styles) {
        for (int column = 0; column < 2; ++column) {
            put32(bytes, style);
            put32(bytes, 0);
            put32(bytes, 0xFF000000u);
            put16(bytes, 38);
            put16(bytes, 9);
            // The length counts encoded bytes, not characters: the two-character name takes 4
            // bytes in GBK.
            put32(bytes, quint32(font.size()));
            bytes.append(font);
            put32(bytes, 0);
        }
    }
    for (quint32 value : {100u, 50u, 100u, 100u})
        put32(bytes, value);
    put16(bytes, 0);
    put32(bytes, 100);
    put32(bytes, 1);
    bytes.append(QByteArray(10, '\0'));
    return bytes;
}

std::optional<TableTemplateData> read_table_template(const QByteArray& bytes)
{
    Reader reader(bytes);
    if (reader.raw(4) != "SDTW")
        return std::nullopt;
    TableTemplateData table;
    const quint32 rows = reader.word32();
    const quint32 columns = reader.word32();
    // A failed read returns 0, which the lower bounds refuse as well.
    if (reader.failed() || rows < 1 || rows > max_count || columns < 1 || columns > max_count)
        return std::nullopt;
    if (reader.word32() != 0 || reader.word32() != 0)
        return std::nullopt;
    table.rows = int(rows);
    table.columns = int(columns);
    // The smallest cell record is 25 bytes: refuse counts the bytes cannot hold before reserving room.
    if (reader.remaining() < qsizetype(rows) * 4 + qsizetype(columns) * 4 + qsizetype(rows) * columns * 25)
        return std::nullopt;
    for (quint32 i = 0; i < rows; ++i) {
        const quint32 height = reader.word32();
        if (height > max_size)
            return std::nullopt;
        table.row_heights << int(height);
    }
    for (quint32 i = 0; i < columns; ++i) {
        const quint32 width = reader.word32();
        if (width > max_size)
            return std::nullopt;
        table.column_widths << int(width);
    }
    table.cells.reserve(qsizetype(rows) * columns);
    // The count limits keep this product at 100,000,000 or less, which fits in 32 bits.
    for (quint32 i = 0; i < rows * columns; ++i) {
        TableTemplateCell cell;
        const quint32 style = reader.word32();
        const quint32 reserved = reader.word32();
        reader.word32(); // colour word
        reader.word16(); // the grid's constant 38
        const quint16 points = reader.word16();
        const quint32 name_length = reader.word32();
        // The length is checked before raw() uses it, so a corrupt value cannot ask for more than
        // 64 bytes.
        if (reader.failed() || reserved != 0 || points < 1 || points > 1000 || name_length < 1
            || name_length > max_font_name)
            return std::nullopt;
        const QByteArray name = reader.raw(int(name_length));
        // The word is read before failed() is tested, because a read past the end also returns 0
        // and would pass as the expected zero.
        if (reader.word32() != 0 || reader.failed())
            return std::nullopt;
        QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
        cell.font_name = decoder.decode(name);
        // A name that does not read back as the same bytes is no GBK text.
        QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
        const QByteArray again = encoder.encode(cell.font_name);
        if (decoder.hasError() || encoder.hasError() || again != name || cell.font_name.isEmpty()
            || cell.font_name.contains(QChar(0)) || cell.font_name.contains(QChar::ReplacementCharacter))
            return std::nullopt;
        const int alignment = int(style & 0x0F);
        // Values outside 1 to 9 are not an error but fall back to 5; a style of 250 (0xFA) gives
        // 10 and so becomes 5.
        cell.alignment = alignment >= 1 && alignment <= 9 ? alignment : 5;
        cell.font_points = points;
        table.cells << cell;
    }
    // Requiring the exact size refuses both truncated input and extra bytes at the end; the
    // content of the closing block is not examined.
    if (reader.failed() || reader.remaining() != closing_block_size)
        return std::nullopt;
    return table;
}
