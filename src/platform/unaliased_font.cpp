/*
 * Rebuilds a font file from the tables of an installed face, replacing its character map and its
 * names. The old map is read into a sorted code point to glyph map, thinned of misleading aliases,
 * and written out again as fresh subtables; the other tables are copied, apart from the checksum
 * field in head. The directory and the padded tables are then laid out in tag order, and the
 * whole-font checksum goes in last because it depends on all the other bytes. Numbers in a font
 * are big-endian, which the small read and put helpers take care of.
 */
#include "platform/unaliased_font.h"

#include <QRawFont>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using CharacterMap = std::map<char32_t, quint32>; // code point -> glyph

// Reading outside the table gives 0 instead of failing, so a truncated table looks like one with
// zero counts or missing glyphs, and the callers can follow offsets found in the font without
// checking each one.
quint32 read_u16(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return (quint32(uchar(bytes[at])) << 8) | uchar(bytes[at + 1]);
}

quint32 read_u32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return (read_u16(bytes, at) << 16) | read_u16(bytes, at + 2);
}

void put_u16(QByteArray& bytes, quint32 value)
{
    bytes.append(char((value >> 8) & 0xFF));
    bytes.append(char(value & 0xFF));
}

void put_u32(QByteArray& bytes, quint32 value)
{
    put_u16(bytes, value >> 16);
    put_u16(bytes, value & 0xFFFF);
}

// Overwrites four bytes in place without a range check, unlike the readers; the caller makes sure
// that at + 4 lies within the bytes.
void set_u32(QByteArray& bytes, qsizetype at, quint32 value)
{
    bytes[at] = char(value >> 24);
    bytes[at + 1] = char((value >> 16) & 0xFF);
    bytes[at + 2] = char((value >> 8) & 0xFF);
    bytes[at + 3] = char(value & 0xFF);
}

// The sum of the table's big-endian 32-bit words, the last one padded with zeros.
quint32 table_checksum(const QByteArray& table)
{
    const qsizetype whole = table.size() & ~qsizetype(3);
    const char* data = table.constData();
    quint32 sum = 0;
    for (qsizetype at = 0; at < whole; at += 4)
        sum += qFromBigEndian<quint32>(data + at);
    // This step also runs when the size is a multiple of four and then adds 0. With five bytes,
    // the last being 0x12, it adds 0x12000000. The sum wraps at 32 bits, as font checksums do.
    quint32 last = 0;
    for (qsizetype at = whole; at < whole + 4; ++at)
        last = (last << 8) | (at < table.size() ? uchar(data[at]) : 0);
    return sum + last;
}

bool read_format_12(const QByteArray& cmap, qsizetype at, CharacterMap& map)
{
    const quint32 groups = read_u32(cmap, at + 12);
    // Computed in 64 bits, so a huge group count cannot wrap around and slip under the size.
    if (at + 16 + qint64(groups) * 12 > cmap.size())
        return false;
    for (quint32 g = 0; g < groups; ++g) {
        const qsizetype group = at + 16 + qsizetype(g) * 12;
        const quint32 first = read_u32(cmap, group);
        const quint32 last = read_u32(cmap, group + 4);
        const quint32 glyph = read_u32(cmap, group + 8);
        // The upper limit also bounds the loop below, which a damaged group could otherwise keep
        // running for billions of code points.
        if (last < first || last > 0x10FFFF)
            return false;
        for (quint32 c = first; c <= last; ++c)
            map[c] = glyph + (c - first);
    }
    return true;
}

bool read_format_4(const QByteArray& cmap, qsizetype at, CharacterMap& map)
{
    const qsizetype segments = read_u16(cmap, at + 6) / 2;
    const qsizetype ends = at + 14;
    // The extra 2 steps over a padding word between the end codes and the start codes.
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype range_offsets = deltas + 2 * segments;
    if (range_offsets + 2 * segments > cmap.size())
        return false;
    for (qsizetype s = 0; s < segments; ++s) {
        const quint32 first = read_u16(cmap, starts + 2 * s);
        const quint32 last = read_u16(cmap, ends + 2 * s);
        const quint32 delta = read_u16(cmap, deltas + 2 * s);
        const quint32 range_offset = read_u16(cmap, range_offsets + 2 * s);
        // 0xFFFF is left out because it belongs to the segment that closes the format, not to a
        // character.
        for (quint32 c = first; c <= last && c < 0xFFFF; ++c) {
            quint32 glyph;
            if (range_offset == 0) {
                // The delta works modulo 65536: for U+4E00 (19968) and glyph 100 it is stored as
                // 45668, and 19968 + 45668 = 65636 wraps to 100.
                glyph = (c + delta) & 0xFFFF;
            } else {
                // The range offset counts bytes from its own slot in the array, so the slot's
                // position is part of the sum. A 0 found there means no glyph and must not have
                // the delta added.
                glyph = read_u16(cmap, range_offsets + 2 * s + range_offset + 2 * (c - first));
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph != 0)
                map[c] = glyph;
        }
    }
    return true;
}

// The Unicode map of the face, read from its fullest subtable, and its variation-sequence subtable
// (format 14) kept as it stands.
bool read_character_map(const QByteArray& cmap, CharacterMap& map, QByteArray& variations)
{
    const quint32 count = read_u16(cmap, 2);
    qsizetype full = -1;
    qsizetype basic = -1;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = 4 + qsizetype(i) * 8;
        const quint32 platform = read_u16(cmap, record);
        const quint32 encoding = read_u16(cmap, record + 2);
        const qsizetype at = read_u32(cmap, record + 4);
        const quint32 format = read_u16(cmap, at);
        // Only Unicode subtables count; the keys of other encodings are not code points and would
        // spoil the map. The first usable one of each format wins.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (unicode && format == 12 && full < 0)
            full = at;
        else if (unicode && format == 4 && basic < 0)
            basic = at;
        else if (platform == 0 && encoding == 5 && format == 14)
            variations = cmap.mid(at, read_u32(cmap, at + 2));
    }
    // Format 12 is preferred because format 4 cannot hold code points above the basic plane. A
    // damaged format 12 subtable fails the whole read; format 4 is not tried in its place.
    if (full >= 0)
        return read_format_12(cmap, full, map);
    if (basic >= 0)
        return read_format_4(cmap, basic, map);
    return false;
}

// Joins neighbours into one group while code point and glyph both rise by one. U+0041 to 5, U+0042
// to 6 and U+0043 to 9 give two groups, 41-42 from glyph 5 and 43 from glyph 9. A code point
// removed from the map splits its group in the same way.
QByteArray format_12(const CharacterMap& map)
{
    QByteArray groups;
    quint32 count = 0;
    for (auto it = map.cbegin(); it != map.cend();) {
        const char32_t first = it->first;
        const quint32 glyph = it->second;
        char32_t last = first;
        for (++it; it != map.cend() && it->first == last + 1 && it->second == glyph + (last + 1 - first); ++it)
            ++last;
        put_u32(groups, first);
        put_u32(groups, last);
        put_u32(groups, glyph);
        ++count;
    }
    QByteArray table;
    put_u16(table, 12);
    put_u16(table, 0);
    put_u32(table, 16 + groups.size());
    put_u32(table, 0);
    put_u32(table, count);
    return table + groups;
}

// The basic-plane part as runs of code points whose glyphs follow each other; empty when it does not fit
// the format (the full map of format 12 serves alone then).
QByteArray format_4(const CharacterMap& map)
{
    std::vector<quint32> firsts, lasts, deltas;
    for (auto it = map.cbegin(); it != map.cend() && it->first < 0xFFFF;) {
        const char32_t first = it->first;
        const quint32 delta = (it->second - first) & 0xFFFF;
        char32_t last = first;
        for (++it; it != map.cend() && it->first == last + 1 && it->first < 0xFFFF
                   && ((it->second - it->first) & 0xFFFF) == delta && it->second <= 0xFFFF;
             ++it)
            ++last;
        firsts.push_back(first);
        lasts.push_back(last);
        deltas.push_back(delta);
    }
    // The format must end with a segment for 0xFFFF; delta 1 turns it into 65536, which wraps to
    // glyph 0, the missing glyph.
    firsts.push_back(0xFFFF);
    lasts.push_back(0xFFFF);
    deltas.push_back(1);
    const qsizetype segments = qsizetype(firsts.size());
    // 14 bytes of header and 2 of padding, then four 2-byte values per segment. The length field
    // has 16 bits, so at most 8189 segments fit, the closing one included.
    const qsizetype length = 16 + 8 * segments;
    if (length > 0xFFFF)
        return {};
    // Values for a binary search over the segments. Ten segments give power 8 and log 3, so the
    // fields below become 16, 3 and 20 - 16 = 4.
    quint32 power = 1, log = 0;
    while (power * 2 <= quint32(segments)) {
        power *= 2;
        ++log;
    }
    QByteArray table;
    put_u16(table, 4);
    put_u16(table, quint32(length));
    put_u16(table, 0);
    put_u16(table, quint32(segments * 2));
    put_u16(table, power * 2);
    put_u16(table, log);
    put_u16(table, quint32(segments * 2) - power * 2);
    for (quint32 last : lasts)
        put_u16(table, last);
    put_u16(table, 0);
    for (quint32 first : firsts)
        put_u16(table, first);
    for (quint32 delta : deltas)
        put_u16(table, delta);
    // Zero range offsets make readers take each glyph from the delta alone, so no glyph array
    // follows.
    for (qsizetype s = 0; s < segments; ++s)
        put_u16(table, 0);
    return table;
}

QByteArray character_map_table(const CharacterMap& map, const QByteArray& variations)
{
    struct Subtable {
        quint32 platform, encoding;
        QByteArray bytes;
    };
    // The records must be sorted by platform, then encoding, so the order of these pushes matters:
    // 0/5, 3/1, 3/10.
    std::vector<Subtable> subtables;
    if (!variations.isEmpty())
        subtables.push_back({0, 5, variations});
    const QByteArray basic = format_4(map);
    if (!basic.isEmpty())
        subtables.push_back({3, 1, basic});
    subtables.push_back({3, 10, format_12(map)});

    QByteArray table;
    put_u16(table, 0);
    put_u16(table, quint32(subtables.size()));
    // Offsets count from the start of the table, past the 4-byte header and 8 bytes per record;
    // with three subtables the first begins at 28.
    quint32 offset = 4 + 8 * quint32(subtables.size());
    for (const Subtable& subtable : subtables) {
        put_u16(table, subtable.platform);
        put_u16(table, subtable.encoding);
        put_u32(table, offset);
        offset += quint32(subtable.bytes.size());
    }
    for (const Subtable& subtable : subtables)
        table += subtable.bytes;
    return table;
}

// The names of the copy: its own family, style, full and PostScript names; the copyright, trademark,
// vendor, designer, description and licence records of the source carried over.
QByteArray name_table(const QByteArray& source, const QString& family, const QString& style)
{
    std::map<quint32, QByteArray> names; // name ID -> UTF-16BE text
    const auto utf16 = [](const QString& text) {
        QByteArray bytes;
        for (const QChar c : text)
            put_u16(bytes, c.unicode());
        return bytes;
    };
    const quint32 count = read_u16(source, 2);
    const qsizetype strings = read_u16(source, 4);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const quint32 id = read_u16(source, record + 6);
        const bool kept = id == 0 || id == 7 || id == 8 || id == 9 || id == 10 || id == 11 || id == 12
                          || id == 13 || id == 14;
        // Only Windows records in US English are carried over, matching the platform, encoding and
        // language written for every record below.
        if (read_u16(source, record) == 3 && read_u16(source, record + 2) == 1
            && read_u16(source, record + 4) == 0x409 && kept) {
            const qsizetype at = strings + read_u16(source, record + 10);
            names[id] = source.mid(at, read_u16(source, record + 8));
        }
    }
    QString postscript;
    // A PostScript name is kept to ASCII letters, digits and the hyphen: "Song Copy" with style
    // "Regular" gives "SongCopy-Regular", while Chinese characters simply drop out.
    for (const QChar c : family + u'-' + style) {
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-'))
            postscript += c;
    }
    names[1] = utf16(family);
    names[2] = utf16(style);
    names[3] = utf16(QStringLiteral("Velmora: ") + postscript);
    names[4] = utf16(family + u' ' + style);
    names[6] = utf16(postscript);

    QByteArray table;
    QByteArray data;
    put_u16(table, 0);
    put_u16(table, quint32(names.size()));
    put_u16(table, 6 + 12 * quint32(names.size()));
    // The map hands out the names by ascending ID, the order the records need, and each offset is
    // the length of the text gathered so far.
    for (const auto& [id, text] : names) {
        put_u16(table, 3);
        put_u16(table, 1);
        put_u16(table, 0x409);
        put_u16(table, id);
        put_u16(table, quint32(text.size()));
        put_u16(table, quint32(data.size()));
        data += text;
    }
    return table + data;
}

// The tables a font may hold; the digital signature is left out, since the copy is not the signed font.
const char* const known_tables[] = {
    "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS", "GSUB",
    "HVAR", "JSTF", "LTSH", "MATH", "MVAR", "OS/2", "PCLT", "STAT", "SVG ", "VDMX", "VORG", "VVAR", "avar",
    "cmap", "cvar", "cvt ", "fpgm", "fvar", "gasp", "glyf", "gvar", "hdmx", "head", "hhea", "hmtx", "kern",
    "loca", "maxp", "meta", "name", "post", "prep", "sbix", "vhea", "vmtx",
};

// Packs the first letter into the highest byte, so sorting the numbers sorts the tags: "cmap"
// becomes 0x636D6170 and comes after "OS/2".
quint32 tag_value(const char* tag)
{
    return (quint32(uchar(tag[0])) << 24) | (quint32(uchar(tag[1])) << 16) | (quint32(uchar(tag[2])) << 8)
           | uchar(tag[3]);
}

// Only the main block counts. Extension A lies below it, so 㬵 is no candidate and 胶 keeps the
// glyph they share.
bool is_unified_ideograph(char32_t code_point)
{
    return code_point >= 0x4E00 && code_point <= 0x9FFF;
}

bool is_gbk_character(char32_t code_point)
{
    // A new encoder for each character, so an error from an earlier one cannot carry over. A lone
    // "?" is taken as the replacement for a character GBK lacks.
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(QString::fromUcs4(&code_point, 1));
    return !gbk.hasError() && !bytes.isEmpty() && bytes != "?";
}

// Where several basic-plane code points share a glyph, the one a PDF should read back keeps it: a unified
// ideograph if one of them is, else the first that GBK holds (the characters the program's texts are made
// of). Every code point below it is left out of the map, since Qt takes the lowest. A glyph reached from
// neither kind keeps all its code points.
void drop_misleading_aliases(CharacterMap& map)
{
    std::map<quint32, std::vector<char32_t>> by_glyph; // in ascending code point order
    for (const auto& [code_point, glyph] : map) {
        if (code_point <= 0xFFFF)
            by_glyph[glyph].push_back(code_point);
    }
    for (const auto& [glyph, code_points] : by_glyph) {
        if (code_points.size() < 2)
            continue;
        // For a glyph shared by U+2F47 and U+65E5 the ideograph U+65E5 is the keeper and U+2F47
        // goes. For U+2329 and U+3008 there is no ideograph, so GBK decides for U+3008.
        auto keeper = std::find_if(code_points.cbegin(), code_points.cend(), is_unified_ideograph);
        if (keeper == code_points.cend())
            keeper = std::find_if(code_points.cbegin(), code_points.cend(), is_gbk_character);
        // Without a keeper nothing is erased, and aliases above the keeper stay, as they do not
        // change the lowest one. An erased code point has no glyph in the copy any more.
        for (auto it = code_points.cbegin(); it != keeper && keeper != code_points.cend(); ++it)
            map.erase(*it);
    }
}

} // namespace

QByteArray font_with_faithful_text_map(const QRawFont& face, const QString& family)
{
    if (!face.isValid())
        return {};
    std::map<quint32, QByteArray> tables; // tag -> bytes, in the tag order the directory needs
    for (const char* tag : known_tables) {
        const QByteArray bytes = face.fontTable(tag);
        if (!bytes.isEmpty())
            tables[tag_value(tag)] = bytes;
    }
    // A face lacking one of these is refused before anything is built; the steps below read cmap,
    // name and head without asking again.
    for (const char* required : {"cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post"}) {
        if (!tables.count(tag_value(required)))
            return {};
    }
    const bool outlines_in_cff = tables.count(tag_value("CFF ")) || tables.count(tag_value("CFF2"));
    if (!outlines_in_cff && !tables.count(tag_value("glyf")))
        return {};
    // A whole head table has 54 bytes; this also covers the two writes at byte 8 further down.
    if (tables[tag_value("head")].size() < 54)
        return {};

    CharacterMap map;
    QByteArray variations;
    if (!read_character_map(tables[tag_value("cmap")], map, variations))
        return {};
    drop_misleading_aliases(map);
    tables[tag_value("cmap")] = character_map_table(map, variations);
    tables[tag_value("name")] = name_table(tables[tag_value("name")], family, face.styleName());
    // The field must be zero before the checksums are taken, because the checksum of head is
    // defined with it cleared.
    QByteArray& head = tables[tag_value("head")];
    set_u32(head, 8, 0); // checkSumAdjustment, set once the whole font is laid out

    const quint32 count = quint32(tables.size());
    quint32 power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray font;
    // The first word tells readers which kind of outlines to expect, so it follows the tables
    // found above.
    put_u32(font, outlines_in_cff ? tag_value("OTTO") : 0x00010000);
    put_u16(font, count);
    put_u16(font, power * 16);
    put_u16(font, log);
    put_u16(font, count * 16 - power * 16);
    quint32 offset = 12 + 16 * count;
    qsizetype head_at = 0;
    quint32 sum = 0; // of the whole font: the directory's words and every table's checksum
    for (const auto& [tag, bytes] : tables) {
        const quint32 checksum = table_checksum(bytes);
        sum += checksum;
        put_u32(font, tag);
        put_u32(font, checksum);
        put_u32(font, offset);
        put_u32(font, quint32(bytes.size()));
        if (tag == tag_value("head"))
            head_at = offset;
        // Tables start on 4-byte boundaries: a 54-byte head takes up 56, though the directory
        // lists its true size. The padding loop below must round in the same way or the offsets
        // would be wrong.
        offset += quint32((bytes.size() + 3) & ~qsizetype(3));
    }
    // At this point font holds just the header and the directory, so this adds the part that the
    // table checksums leave out. It has to come before the tables are appended.
    sum += table_checksum(font);
    font.reserve(offset);
    for (const auto& [tag, bytes] : tables) {
        font += bytes;
        font.append(((bytes.size() + 3) & ~qsizetype(3)) - bytes.size(), '\0');
    }
    // Makes the checksum of the finished font come to 0xB1B0AFBA, the total the format asks for;
    // the subtraction may wrap. The directory keeps the checksum of head taken with the field at
    // zero.
    set_u32(font, head_at + 8, 0xB1B0AFBA - sum);
    return font;
}
