/*
 * Turns the parts of an .xlsx archive into plain structures that tests can query. load() opens the
 * zip, reads the workbook part and its relationships, then the shared strings and styles, and
 * after those the worksheets, because a cell's string is looked up while its sheet is parsed. A
 * cell keeps only a style index, which style_at() resolves on request. The lookups by cell read
 * what load() stored and answer a missing cell with no value, an empty text or the style at index
 * 0.
 */
#include "xlsx_reader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Lets a unique_ptr own the archive, so every return from load() releases it. Discarding closes it
// without writing anything back, which is all a read-only archive needs.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The bytes of one entry; no value when the archive has no such entry or it cannot be read.
std::optional<QByteArray> read_entry(zip_t* archive, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size field may be used only when its valid bit is set; the buffer below is allocated
    // from it.
    if (zip_stat(archive, utf8.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t* file = zip_fopen(archive, utf8.constData(), 0);
    if (!file)
        return std::nullopt;
    // The buffer starts uninitialized, so a short read must never be handed out; the comparison of
    // total with the size below sees to that.
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_int64_t total = 0;
    // zip_fread may deliver fewer bytes than asked for, so reading goes on from the current offset
    // until the size is reached. An error (-1) or an early end (0) stops the loop.
    while (total < zip_int64_t(stat.size)) {
        const zip_int64_t got = zip_fread(file, bytes.data() + total, stat.size - zip_uint64_t(total));
        if (got <= 0)
            break;
        total += got;
    }
    zip_fclose(file);
    if (total != zip_int64_t(stat.size))
        return std::nullopt;
    return bytes;
}

// The two spellings of a true XML boolean. An absent attribute gives an empty view and so counts
// as false.
bool is_true(const QStringView value)
{
    return value == u"1" || value == u"true";
}

// Resolves a relationship target against the folder of the part that refers to it ("xl/").
QString resolve_target(const QString& base_folder, const QString& target)
{
    // Zip entry names have no leading slash, so both forms end up alike: "worksheets/sheet1.xml"
    // and "/xl/worksheets/sheet1.xml" each become "xl/worksheets/sheet1.xml".
    const QString joined = target.startsWith('/') ? target : base_folder + target;
    const QStringList parts = joined.split('/', Qt::SkipEmptyParts);
    QStringList resolved;
    for (const QString& part : parts) {
        // ".." drops the folder before it, so "../a.xml" from "xl/" gives "a.xml"; at the root
        // there is nothing to drop and it is ignored.
        if (part == "..") {
            if (!resolved.isEmpty())
                resolved.removeLast();
        } else if (part != ".") {
            resolved << part;
        }
    }
    return resolved.join('/');
}

// Built-in formats are known by number alone and need no entry in the styles part. Only some are
// listed; any other id gives an empty code.
QString builtin_number_format(int id)
{
    static const QHash<int, QString> formats = {
        {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
        {11, "0.00E+00"}, {14, "m/d/yy"}, {49, "@"}};
    return formats.value(id);
}

// The text of every <t> inside the current element (a shared string item or an inline string), skipping
// phonetic runs.
QString read_string_item(QXmlStreamReader& xml)
{
    QString text;
    // The name of the element the reader stands on ("si" or "is") is copied, since it marks where
    // to stop and the reader's own view changes with the next token.
    const QString end = xml.name().toString();
    int phonetic_depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // A phonetic run holds <t> elements of its own; the depth keeps their reading aids out
            // of the text. Rich text in several runs is joined in order.
            if (xml.name() == u"rPh")
                ++phonetic_depth;
            else if (xml.name() == u"t" && phonetic_depth == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic_depth;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList parse_shared_strings(const QByteArray& bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        // Every <si> adds one entry, even an empty one, because cells refer to these strings by
        // position.
        if (xml.isStartElement() && xml.name() == u"si")
            strings << read_string_item(xml);
    }
    return strings;
}

// Walks the styles part once, with `section` naming the list being read and the three pointers
// naming the open font, border or format. Fonts and borders have to come before cellXfs in the
// file, as the format's element order demands, because each xf copies its font and border as soon
// as it is met.
QList<XlsxStyle> parse_styles(const QByteArray& bytes)
{
    QHash<int, QString> number_formats;
    QList<XlsxFont> fonts;
    QList<XlsxBorder> borders;
    QList<XlsxStyle> styles;
    QXmlStreamReader xml(bytes);
    QString section;
    XlsxFont* font = nullptr;
    XlsxBorder* border = nullptr;
    XlsxStyle* style = nullptr;
    QString border_side;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            const QXmlStreamAttributes a = xml.attributes();
            // Element names repeat between lists: dxfs has fonts and borders too, and cellStyleXfs
            // has xf entries. Tracking the section keeps those out, so positions still match
            // fontId, borderId and a cell's style index.
            if (name == u"numFmts" || name == u"fonts" || name == u"borders" || name == u"cellXfs"
                || name == u"cellStyleXfs" || name == u"fills" || name == u"dxfs" || name == u"cellStyles") {
                section = name.toString();
            } else if (section == "numFmts" && name == u"numFmt") {
                number_formats.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
            } else if (section == "fonts" && name == u"font") {
                fonts.append(XlsxFont());
                // The pointer is taken again after each append, since growing the list may move
                // its elements.
                font = &fonts.last();
            } else if (section == "fonts" && font) {
                if (name == u"name")
                    font->name = a.value("val").toString();
                else if (name == u"sz")
                    font->size = a.value("val").toDouble();
                else if (name == u"b")
                    font->bold = !a.hasAttribute("val") || is_true(a.value("val"));
                else if (name == u"i")
                    font->italic = !a.hasAttribute("val") || is_true(a.value("val"));
                else if (name == u"u")
                    font->underline = a.value("val") != u"none";
                else if (name == u"color")
                    font->colour = a.value("rgb").toString();
            } else if (section == "borders" && name == u"border") {
                borders.append(XlsxBorder());
                border = &borders.last();
            } else if (section == "borders" && border
                       && (name == u"left" || name == u"right" || name == u"top" || name == u"bottom")) {
                const QString value = a.value("style").toString();
                if (name == u"left")
                    border->left = value;
                else if (name == u"right")
                    border->right = value;
                else if (name == u"top")
                    border->top = value;
                else
                    border->bottom = value;
            } else if (section == "cellXfs" && name == u"xf") {
                XlsxStyle s;
                s.number_format_id = a.value("numFmtId").toInt();
                // A code defined in the workbook wins over the built-in one for the same id.
                s.number_format = number_formats.contains(s.number_format_id)
                                      ? number_formats.value(s.number_format_id)
                                      : builtin_number_format(s.number_format_id);
                const int font_id = a.value("fontId").toInt();
                const int border_id = a.value("borderId").toInt();
                // An id outside its list leaves the default font or border in place. A missing
                // attribute converts to 0 and so picks the first entry.
                if (font_id >= 0 && font_id < fonts.size())
                    s.font = fonts[font_id];
                if (border_id >= 0 && border_id < borders.size())
                    s.border = borders[border_id];
                styles.append(s);
                // The xf stays open after it is stored, because its alignment arrives as a child
                // element and is written into the stored copy.
                style = &styles.last();
            } else if (section == "cellXfs" && style && name == u"alignment") {
                style->horizontal = a.value("horizontal").toString();
                style->vertical = a.value("vertical").toString();
                style->wrap = is_true(a.value("wrapText"));
                style->shrink = is_true(a.value("shrinkToFit"));
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            // Clearing the pointer at the end tag stops later elements from writing into a
            // finished entry.
            if (name == u"font")
                font = nullptr;
            else if (name == u"border")
                border = nullptr;
            else if (name == u"xf")
                style = nullptr;
            else if (name.toString() == section)
                section.clear();
        }
    }
    return styles;
}

// Fills `sheet` from one worksheet part. It fails on a cell without a usable reference, a string
// index outside `shared`, or broken XML; elements it does not know are passed over.
bool parse_sheet(const QByteArray& bytes, const QStringList& shared, XlsxSheet& sheet, QString* error)
{
    QXmlStreamReader xml(bytes);
    int next_row = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == u"col") {
            const int first = a.value("min").toInt(), last = a.value("max").toInt();
            // One <col> covers a range, so min=2 max=4 stores its width for columns 2, 3 and 4.
            // The cap at 16384, the last column of a sheet, bounds the loop whatever max says.
            for (int c = first; c <= last && c <= 16384; ++c) {
                if (a.hasAttribute("width"))
                    sheet.column_widths.insert(c, a.value("width").toDouble());
                if (is_true(a.value("hidden")))
                    sheet.hidden_columns.insert(c, true);
            }
        } else if (name == u"row") {
            next_row = a.hasAttribute("r") ? a.value("r").toInt() : next_row;
            if (a.hasAttribute("ht"))
                sheet.row_heights.insert(next_row, a.value("ht").toDouble());
        } else if (name == u"c") {
            XlsxCell cell;
            if (!XlsxWorkbook::parse_a1(a.value("r").toString(), &cell.row, &cell.column)) {
                if (error)
                    *error = "a cell without a valid reference";
                return false;
            }
            cell.type = a.value("t").toString();
            cell.style_index = a.value("s").toInt();
            // Consumes the cell's children up to </c>, so the outer loop never sees them. A
            // formula's <f> is skipped and only its stored result in <v> is kept.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v") {
                    const QString value = xml.readElementText();
                    cell.has_value = true;
                    if (cell.type == "s") {
                        const int index = value.toInt();
                        // For type "s" the value is an index into the shared strings, not a text:
                        // with three strings, 0 to 2 are valid. Text that is no number converts to
                        // 0.
                        if (index < 0 || index >= shared.size()) {
                            if (error)
                                *error = "a shared string index outside the table";
                            return false;
                        }
                        cell.text = shared[index];
                    } else {
                        cell.text = value;
                    }
                } else if (xml.isStartElement() && xml.name() == u"is") {
                    cell.has_value = true;
                    cell.text = read_string_item(xml);
                } else if (xml.isEndElement() && xml.name() == u"c") {
                    break;
                }
            }
            // Blank cells that only carry a style are stored as well, with has_value still false,
            // so they count in max_row() and max_column().
            sheet.cells.insert({cell.row, cell.column}, cell);
        } else if (name == u"mergeCell") {
            sheet.merges << a.value("ref").toString();
        } else if (name == u"dimension") {
            sheet.dimension = a.value("ref").toString();
        } else if (name == u"pageMargins") {
            for (const QXmlStreamAttribute& attribute : a)
                sheet.page_margins.insert(attribute.name().toString(), attribute.value().toDouble());
        }
    }
    // The reader also reports its end after an error, so leaving the loop does not prove the part
    // was complete; truncated XML is caught here.
    if (xml.hasError()) {
        if (error)
            *error = "worksheet XML: " + xml.errorString();
        return false;
    }
    return true;
}

} // namespace

int XlsxSheet::max_row() const
{
    int result = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        result = std::max(result, it.key().first);
    return result;
}

// Keys sort by row first, so the last key need not hold the largest column and all cells are
// scanned.
int XlsxSheet::max_column() const
{
    int result = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        result = std::max(result, it.key().second);
    return result;
}

bool XlsxWorkbook::load(const QString& path, QString* error)
{
    // A workbook object can be loaded again; emptying the lists first keeps sheets of the earlier
    // file from staying in front of the new ones.
    shared_strings_.clear();
    styles_.clear();
    sheets_.clear();
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    int code = 0;
    const QByteArray name = QFile::encodeName(path);
    // ZIP_CHECKCONS makes libzip compare the archive's headers on opening, so an inconsistent file
    // fails here and not in the middle of reading.
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(name.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive)
        return fail(QString("not a zip archive (libzip error %1)").arg(code));

    const auto workbook = read_entry(archive.get(), "xl/workbook.xml");
    const auto relations = read_entry(archive.get(), "xl/_rels/workbook.xml.rels");
    if (!workbook || !relations)
        return fail("no xl/workbook.xml or its relationships");
    // Shared strings and styles are optional parts. Without the first, a cell of type "s" makes
    // the load fail; without the second, every style reads as the default.
    if (const auto shared = read_entry(archive.get(), "xl/sharedStrings.xml"))
        shared_strings_ = parse_shared_strings(*shared);
    if (const auto styles = read_entry(archive.get(), "xl/styles.xml"))
        styles_ = parse_styles(*styles);

    // Maps relationship ids to entry names. A sheet in the workbook part names only such an id,
    // and its file name need not follow the order of the sheets.
    QHash<QString, QString> targets;
    QXmlStreamReader rels(*relations);
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship")
            targets.insert(rels.attributes().value("Id").toString(),
                           resolve_target("xl/", rels.attributes().value("Target").toString()));
    }
    QXmlStreamReader book(*workbook);
    QList<QPair<QString, QString>> sheet_parts;
    while (!book.atEnd()) {
        book.readNext();
        if (book.isStartElement() && book.name() == u"sheet") {
            const QXmlStreamAttributes a = book.attributes();
            QString id;
            // The sheet's r:id is matched by local name and prefix, which tells it apart from the
            // plain sheetId attribute.
            for (const QXmlStreamAttribute& attribute : a)
                if (attribute.name() == u"id" && attribute.prefix() == u"r")
                    id = attribute.value().toString();
            sheet_parts.append({a.value("name").toString(), targets.value(id)});
        }
    }
    if (book.hasError())
        return fail("workbook XML: " + book.errorString());
    // Sheets are added in the order the workbook lists them, so index 0 is the first one listed.
    for (const auto& [sheet_name, part] : sheet_parts) {
        const auto bytes = read_entry(archive.get(), part);
        if (!bytes)
            return fail("missing worksheet part " + part);
        XlsxSheet sheet;
        sheet.name = sheet_name;
        if (!parse_sheet(*bytes, shared_strings_, sheet, error))
            return false;
        sheets_.append(sheet);
    }
    return true;
}

QStringList XlsxWorkbook::sheet_names() const
{
    QStringList names;
    for (const XlsxSheet& sheet : sheets_)
        names << sheet.name;
    return names;
}

std::optional<XlsxCell> XlsxWorkbook::cell(int row, int column, int sheet_index) const
{
    if (sheet_index < 0 || sheet_index >= sheets_.size())
        return std::nullopt;
    const auto& cells = sheets_[sheet_index].cells;
    const auto it = cells.constFind({row, column});
    if (it == cells.cend())
        return std::nullopt;
    return *it;
}

std::optional<XlsxCell> XlsxWorkbook::cell(const QString& a1, int sheet_index) const
{
    int row = 0, column = 0;
    if (!parse_a1(a1, &row, &column))
        return std::nullopt;
    return cell(row, column, sheet_index);
}

// An empty text stands for a missing cell, a blank cell and an empty string alike; cell() tells
// them apart.
QString XlsxWorkbook::text(int row, int column, int sheet_index) const
{
    const auto c = cell(row, column, sheet_index);
    return c ? c->text : QString();
}

QString XlsxWorkbook::text(const QString& a1, int sheet_index) const
{
    const auto c = cell(a1, sheet_index);
    return c ? c->text : QString();
}

XlsxStyle XlsxWorkbook::style_at(int style_index) const
{
    // An index outside the list gives a default XlsxStyle, which also covers a workbook without
    // styles.
    return style_index >= 0 && style_index < styles_.size() ? styles_[style_index] : XlsxStyle();
}

XlsxStyle XlsxWorkbook::style(const QString& a1, int sheet_index) const
{
    const auto c = cell(a1, sheet_index);
    return style_at(c ? c->style_index : 0);
}

QStringList XlsxWorkbook::row_texts(int row, int sheet_index) const
{
    QStringList texts;
    if (sheet_index < 0 || sheet_index >= sheets_.size())
        return texts;
    // The width comes from the whole sheet, so every row answers the same number of texts, with
    // gaps and missing ends as empty ones.
    const int columns = sheets_[sheet_index].max_column();
    for (int c = 1; c <= columns; ++c)
        texts << text(row, c, sheet_index);
    return texts;
}

std::optional<double> XlsxWorkbook::column_width(int column, int sheet_index) const
{
    if (sheet_index < 0 || sheet_index >= sheets_.size())
        return std::nullopt;
    const auto& widths = sheets_[sheet_index].column_widths;
    const auto it = widths.constFind(column);
    if (it == widths.cend())
        return std::nullopt;
    return *it;
}

double XlsxWorkbook::shown_width(double stored_width)
{
    // The stored width is first rounded to whole pixels, then the padding is taken off: 15.7109375
    // * 7 + 0.5 is 110.48, so 110 pixels, and (110 - 5) / 7 is 15. Below 12 pixels the scale is
    // linear: a stored 1 gives 7 pixels and 7 / 12, shown as 0.58. Both branches meet at 12
    // pixels, which is 1.
    const double pixels = std::floor(stored_width * 7 + 0.5);
    const double characters = pixels < 12 ? pixels / 12 : (pixels - 5) / 7;
    return std::round(characters * 100) / 100;
}

std::optional<double> XlsxWorkbook::shown_column_width(int column, int sheet_index) const
{
    const auto stored = column_width(column, sheet_index);
    if (!stored)
        return std::nullopt;
    return shown_width(*stored);
}

QString XlsxWorkbook::a1_name(int row, int column)
{
    QString letters;
    // Column letters have no zero digit, hence the c - 1: 28 gives 'B' and leaves 1, which gives
    // 'A', so "AB"; 26 gives 'Z' and leaves 0.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// Accepts letters followed by digits and nothing else, in either case; "$A$1", "A1:B2", "A" and
// "12" are refused. The outputs are written only on success.
bool XlsxWorkbook::parse_a1(const QString& a1, int* row, int* column)
{
    int c = 0, r = 0;
    qsizetype i = 0;
    const QString name = a1.toUpper();
    while (i < name.size() && name[i] >= 'A' && name[i] <= 'Z') {
        // Letters count as digits from 1 to 26, so "AB" is 1 * 26 + 2 = 28. Testing the limit
        // after each letter also keeps a long name from overflowing the int; the row limit below
        // does the same for digits.
        c = c * 26 + (name[i].unicode() - 'A' + 1);
        ++i;
        if (c > 16384)
            return false;
    }
    if (i == 0 || i == name.size())
        return false;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        r = r * 10 + (name[i].unicode() - '0');
        if (r > 1048576)
            return false;
    }
    // Rows count from 1, so "A0" is no cell.
    if (r == 0)
        return false;
    *row = r;
    *column = c;
    return true;
}
