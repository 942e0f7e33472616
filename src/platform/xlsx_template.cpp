#include "platform/xlsx_template.h"

#include "store/checked_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <memory>
#include <optional>

namespace {

const QString relationship_namespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// A small element tree of one XML part, for the package's small parts (relationships, content types, the
// workbook). Namespace declarations stay ordinary attributes, so prefixes come back as they were.
struct Node {
    // The qualified name with its prefix, because parse turns namespace processing off; child()
    // therefore matches a prefix literally.
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QVector<Node> children;

    // Finds the first direct child of that name in document order, or null. The pointer goes into
    // `children`, so it holds only while this node is neither changed nor destroyed.
    const Node* child(const QString& child_name) const
    {
        for (const Node& node : children)
            if (node.name == child_name)
                return &node;
        return nullptr;
    }
    // A missing attribute gives an empty string, which the filters in save_filled rely on to keep
    // entries that lack it.
    QString attribute(const QString& attribute_name) const
    {
        return attributes.value(attribute_name).toString();
    }
};

struct Document {
    bool standalone = false;
    bool has_declaration = false;
    Node root;
};

// The package's small parts are read into a tree: a part larger than this, or nested deeper, is refused.
constexpr qsizetype tree_part_max_size = 1 << 20;
constexpr qsizetype tree_part_max_depth = 32;

std::optional<Document> parse(const QByteArray& xml)
{
    if (xml.size() > tree_part_max_size)
        return std::nullopt;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    Document document;
    QVector<Node*> open;
    bool have_root = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            document.has_declaration = true;
            document.standalone = reader.isStandaloneDocument();
            break;
        case QXmlStreamReader::StartElement: {
            Node node;
            node.name = reader.qualifiedName().toString();
            node.attributes = reader.attributes();
            if (open.isEmpty()) {
                if (have_root)
                    return std::nullopt;
                document.root = std::move(node);
                have_root = true;
                open.append(&document.root);
            } else {
                if (open.size() >= tree_part_max_depth)
                    return std::nullopt;
                open.last()->children.append(std::move(node));
                open.append(&open.last()->children.last());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last()->text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !have_root)
        return std::nullopt;
    return document;
}

void write_node(QXmlStreamWriter& writer, const Node& node)
{
    // The name carries its prefix and the xmlns declarations are among the attributes, so the
    // writer gets plain names and adds no namespaces of its own.
    writer.writeStartElement(node.name);
    for (const QXmlStreamAttribute& attribute : node.attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    // Text between child elements is only layout; the text of a leaf (a value, a string) is content.
    if (node.children.isEmpty()) {
        if (!node.text.isEmpty())
            writer.writeCharacters(node.text);
    } else {
        for (const Node& child : node.children)
            write_node(writer, child);
    }
    writer.writeEndElement();
}

QByteArray serialise(const Document& document)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    if (document.has_declaration)
        writer.writeStartDocument(QStringLiteral("1.0"), document.standalone);
    write_node(writer, document.root);
    writer.writeEndDocument();
    return xml;
}

// "B12" → column 1, row 12; a reference that is not of that form gives column -1.
struct CellReference {
    int column = -1;
    // Counted from 1, while the column is counted from 0. It stays 0 when nothing matched, and a
    // number too large for int gives 0 as well.
    int row = 0;
};

CellReference parse_reference(const QString& reference)
{
    // Dollar signs of absolute references are accepted and ignored, so "$B$12" reads like "B12". A
    // range such as "A1:B2" does not match.
    static const QRegularExpression form(QStringLiteral("^\\$?([A-Z]{1,3})\\$?([0-9]+)$"));
    const QRegularExpressionMatch match = form.match(reference);
    if (!match.hasMatch())
        return {};
    int column = 0;
    // Base 26 with digits 1 to 26 instead of 0 to 25: for "AB", A gives 1, then B gives 1 * 26 + 2
    // = 28, which is column 27 counted from 0.
    for (const QChar letter : match.captured(1))
        column = column * 26 + (letter.unicode() - 'A' + 1);
    return {column - 1, match.captured(2).toInt()};
}

// Characters that XML 1.0 cannot hold (most control characters, lone surrogates, U+FFFE and U+FFFF) are
// dropped from a written text.
QString xml_text(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A high surrogate followed by a low one is a single character beyond U+FFFF. Both halves
        // are copied and ++i steps over the second, which would otherwise be dropped on the next
        // turn as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)) {
            continue;
        } else {
            result += c;
        }
    }
    return result;
}

// The sheet is rewritten in one pass: the reader's tokens are copied to the output as they come, except
// the dimension, the rows (the template's rows are kept as what a filled row needs: attributes, and each
// cell's column and style) and the merges. The output is written by hand: a sheet of many thousand rows
// is written many times faster than through an element tree or QXmlStreamWriter.

void append_escaped(QByteArray& out, QStringView text, bool attribute)
{
    // Expects raw text, such as cell text or what the reader has already decoded. In text that is
    // already escaped, each ampersand would be escaped a second time.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"':
            if (attribute) {
                escaped += QLatin1String("&quot;");
                break;
            }
            escaped += c;
            break;
        case '\t':
        case '\n':
        case '\r':
            // A parser turns a plain tab or line break in an attribute value into a space, so
            // there it is written as a character reference with its decimal code, 10 for a line
            // feed.
            if (attribute) {
                escaped += QStringLiteral("&#%1;").arg(int(c.unicode()));
                break;
            }
            escaped += c;
            break;
        default: escaped += c;
        }
    }
    out += escaped.toUtf8();
}

// With `empty` the tag closes itself, and no append_end may follow for it.
void append_start(QByteArray& out, QStringView name, const QXmlStreamAttributes& attributes, bool empty = false)
{
    out += '<';
    out += name.toUtf8();
    for (const QXmlStreamAttribute& attribute : attributes) {
        out += ' ';
        out += attribute.qualifiedName().toUtf8();
        out += "=\"";
        append_escaped(out, attribute.value(), true);
        out += '"';
    }
    out += empty ? "/>" : ">";
}

void append_end(QByteArray& out, QStringView name)
{
    out += "</";
    out += name.toUtf8();
    out += '>';
}

// Works on its own copy of the attributes, so a template row's list stays unchanged and can serve
// many filled rows. An attribute that exists is replaced in place and keeps its position; a new
// one goes to the end.
QXmlStreamAttributes with_attribute(QXmlStreamAttributes attributes, const QString& name, const QString& value)
{
    for (QXmlStreamAttribute& attribute : attributes) {
        if (attribute.qualifiedName() == name) {
            attribute = QXmlStreamAttribute(name, value);
            return attributes;
        }
    }
    attributes.append(name, value);
    return attributes;
}

// A row of the template as a filled row needs it; the cells of a row that is kept as it stands are also
// kept as their XML.
struct TemplateCell {
    int column = 0;
    QString style;
};

constexpr int xlsx_max_columns = 16384;

struct TemplateRow {
    int number = 0;
    QXmlStreamAttributes attributes;
    QVector<TemplateCell> cells;
    QByteArray xml; // the row's cells as they stand, for a row kept unchanged
};

// Copies the current element of the reader (just started) with everything in it to `out`.
void copy_element(QXmlStreamReader& reader, QByteArray& out)
{
    // The start tag the reader stands on makes the depth 1, and the matching end tag brings it
    // back to 0. The check before readNext leaves the reader on that end tag, just as
    // skipCurrentElement does, so the loop in read_row can go on with the next sibling either way.
    int depth = 0;
    do {
        if (reader.isStartElement()) {
            append_start(out, reader.qualifiedName(), reader.attributes());
            ++depth;
        } else if (reader.isEndElement()) {
            append_end(out, reader.qualifiedName());
            --depth;
        } else if (reader.isCharacters()) {
            append_escaped(out, reader.text(), false);
        }
        if (depth == 0)
            break;
        reader.readNext();
    } while (!reader.atEnd());
}

TemplateRow read_row(QXmlStreamReader& reader, int number, bool keep_xml)
{
    TemplateRow row;
    row.number = number;
    row.attributes = reader.attributes();
    int next = 0;
    while (reader.readNextStartElement()) {
        if (reader.qualifiedName() != QLatin1String("c")) {
            reader.skipCurrentElement();
            continue;
        }
        const CellReference reference = parse_reference(reader.attributes().value(QStringLiteral("r")).toString());
        TemplateCell cell;
        cell.column = reference.column >= 0 ? reference.column : next;
        cell.style = reader.attributes().value(QStringLiteral("s")).toString();
        next = cell.column + 1;
        // A worksheet has 16,384 columns; a cell past them is no cell of the sheet.
        if (cell.column < xlsx_max_columns)
            row.cells.append(cell);
        if (keep_xml)
            copy_element(reader, row.xml);
        else
            reader.skipCurrentElement();
    }
    return row;
}

// Builds a row from the styles of `base` and the given texts. If `base` has A in style 3 and C in
// style 5 and the texts are x and y, the row holds A with x in style 3, B with y and no style, and
// C empty in style 5. Values and formulas of `base` are not carried over. A null `base` gives
// unstyled cells.
void append_filled_row(QByteArray& out, const TemplateRow* base, int number, const QStringList& texts)
{
    const QString row_number = QString::number(number);
    // The base can be a different row from the one written, so its row number is replaced; its
    // other attributes, such as the height, stay.
    append_start(out, u"row", with_attribute(base ? base->attributes : QXmlStreamAttributes(), "r", row_number));
    // Sorted by column, because the cells of a row have to come in ascending order whether they
    // stem from the template or from the texts.
    QMap<int, QString> styles;
    if (base)
        for (const TemplateCell& cell : base->cells)
            styles.insert(cell.column, cell.style);
    // A text outside the template's cells needs a cell of its own; an empty text there gets none.
    for (int column = 0; column < texts.size(); ++column)
        if (!styles.contains(column) && !texts.at(column).isEmpty())
            styles.insert(column, QString());
    for (auto it = styles.cbegin(); it != styles.cend(); ++it) {
        const int column = it.key();
        out += "<c r=\"";
        out += xlsx_column_name(column).toLatin1();
        out += row_number.toLatin1();
        out += '"';
        if (!it.value().isEmpty()) {
            out += " s=\"";
            append_escaped(out, it.value(), true);
            out += '"';
        }
        // Cleaned before the test for empty, so a text made up of forbidden characters also gives
        // an empty cell. Template columns past the end of `texts` become empty too and keep their
        // style.
        const QString text = column < texts.size() ? xml_text(texts.at(column)) : QString();
        if (text.isEmpty()) {
            out += "/>";
            continue;
        }
        // White space at either end may be lost on reading unless the element asks to preserve it;
        // trimmed() differs from the text just when there is some. The inline form keeps the text
        // in the sheet, so the shared strings part needs no change.
        out += text.trimmed() == text ? " t=\"inlineStr\"><is><t>" : " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        append_escaped(out, text, false);
        out += "</t></is></c>";
    }
    append_end(out, u"row");
}

// Writes the rows 1 .. row_count of the filled sheet.
void write_rows(QByteArray& out, const QVector<TemplateRow>& template_rows, int first_row,
                const QVector<QStringList>& rows, int row_count)
{
    // Holds pointers into `template_rows`, which must not change meanwhile. When a row number
    // occurs twice, the later row wins, here and in the choice of `last`.
    QHash<int, const TemplateRow*> by_number;
    const TemplateRow* last = nullptr;
    for (const TemplateRow& row : template_rows) {
        by_number.insert(row.number, &row);
        if (!last || row.number >= last->number)
            last = &row;
    }
    // With first_row 2, three entries in `rows` and row_count 6, rows 1 and 2 are kept, rows 3 to
    // 5 are filled and row 6 is kept. Nothing past row_count is written, whether it comes from the
    // template or from `rows`.
    for (int index = 0; index < row_count; ++index) {
        const int number = index + 1;
        const TemplateRow* template_row = by_number.value(number, nullptr);
        const int data_index = index - first_row;
        if (data_index < 0 || data_index >= rows.size()) {
            // A kept row that the template lacks is simply left out, as row numbers in a sheet may
            // have gaps.
            if (template_row) {
                append_start(out, u"row", template_row->attributes);
                out += template_row->xml;
                append_end(out, u"row");
            }
            continue;
        }
        // The template row with the highest number stands in where the template has no row of this
        // number. It is null only for a template without rows.
        append_filled_row(out, template_row ? template_row : last, number, rows.at(data_index));
    }
}

// True when the sheet is well-formed XML whose root holds the rows element.
bool sheet_readable(const QByteArray& sheet_xml)
{
    // Lets load report a broken sheet before a copy is asked for. Reading goes on to the end even
    // after the element is found, because a fault may come later.
    QXmlStreamReader reader(sheet_xml);
    bool have_sheet_data = false;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            have_sheet_data = have_sheet_data || (depth == 1 && reader.name() == QLatin1String("sheetData"));
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return !reader.hasError() && have_sheet_data;
}

QString dimension_reference(const QString& reference, int row_count)
{
    // A sheet without rows still needs a valid reference, and there is no row 0.
    if (row_count <= 0)
        return QStringLiteral("A1");
    // The last part of "A1:F20" is "F20", so five rows give "A1:F5". A single cell is its own last
    // part. An unreadable reference has column -1 and falls back to column A.
    const CellReference end = parse_reference(reference.section(':', -1));
    return QStringLiteral("A1:") + xlsx_column_name(std::max(end.column, 0)) + QString::number(row_count);
}

// Copies the merges that end at or above the last kept row.
void copy_merges(QXmlStreamReader& reader, QByteArray& out, int row_count)
{
    // Collected before writing, because the count stands in the start tag and the element is left
    // out when no merge remains.
    QStringList kept;
    while (reader.readNextStartElement()) {
        const QString reference = reader.attributes().value(QStringLiteral("ref")).toString();
        // A merge that reaches below row_count goes as a whole and is not shortened: with 10 rows,
        // "A9:A10" stays and "A9:A11" is dropped.
        if (parse_reference(reference.section(':', -1)).row <= row_count)
            kept << reference;
        reader.skipCurrentElement();
    }
    if (kept.isEmpty())
        return;
    out += "<mergeCells count=\"" + QByteArray::number(kept.size()) + "\">";
    for (const QString& reference : kept) {
        out += "<mergeCell ref=\"";
        append_escaped(out, reference, true);
        out += "\"/>";
    }
    out += "</mergeCells>";
}

// Gives up the archive without writing, which suits archives opened for reading. save_filled holds
// a raw pointer instead, since a successful zip_close frees the archive itself.
struct ZipCloser {
    void operator()(zip_t* archive) const
    {
        if (archive)
            zip_discard(archive);
    }
};

QString part_folder(const QString& part)
{
    const qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship target relative to the folder of its source part, or absolute from the package root.
QString resolve_target(const QString& source_folder, const QString& target)
{
    // Parts are looked up by their ZIP entry names, which have no leading slash. cleanPath
    // resolves "..": from "xl/worksheets", the target "../styles.xml" becomes "xl/styles.xml".
    if (target.startsWith('/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(source_folder.isEmpty() ? target : source_folder + '/' + target);
}

QString rels_part_of(const QString& part)
{
    const QString folder = part_folder(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + '/') + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

void set_error(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The unpacked bytes of one entry, read in chunks and counted as they come: the sizes in the archive's
// headers are not trusted. Nothing when the entry cannot be read to its end or unpacks to more than
// `limit` bytes.
std::optional<QByteArray> read_entry(zip_t* archive, zip_uint64_t index, qint64 limit)
{
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return std::nullopt;
    QByteArray bytes;
    constexpr qint64 chunk = 1 << 16;
    zip_int64_t read = 0;
    do {
        if (bytes.size() > limit)
            break;
        const qsizetype at = bytes.size();
        bytes.resize(at + chunk);
        read = zip_fread(file, bytes.data() + at, zip_uint64_t(chunk));
        bytes.resize(at + std::max<zip_int64_t>(read, 0));
    } while (read > 0);
    // libzip checks the entry's checksum once it is read to its end.
    const bool whole = read == 0 && bytes.size() <= limit;
    const bool closed = zip_fclose(file) == 0;
    if (!whole || !closed)
        return std::nullopt;
    return bytes;
}

} // namespace

// Unpacks the entries into one reused buffer and throws the data away, as only the outcome counts.
// ZIP_CHECKCONS adds a stricter check of the archive's structure on opening, which load does
// without.
bool xlsx_archive_readable(const QString& path)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive)
        return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_file_t* file = zip_fopen_index(archive.get(), zip_uint64_t(index), 0);
        if (!file)
            return false;
        // zip_fread gives 0 at the end and -1 on an error; the loop stops on both, and the value
        // left in `read` tells them apart.
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        }
        // libzip checks the entry's checksum when it is read to its end.
        const bool ok = read == 0 && zip_fclose(file) == 0;
        if (!ok)
            return false;
    }
    // An archive without entries counts as unreadable.
    return count > 0;
}

QString xlsx_column_name(int column)
{
    QString name;
    // These digits have no zero, so 1 is taken off before each division. For column 27, n = 28
    // gives 27 % 26 = 1, which is B, then n = 27 / 26 = 1 gives A, and the name is "AB". Column -1
    // gives an empty name.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

QByteArray fill_sheet_xml(const QByteArray& sheet_xml, int first_row, const QVector<QStringList>& rows,
                          int row_count)
{
    QXmlStreamReader reader(sheet_xml);
    reader.setNamespaceProcessing(false);
    QByteArray out;
    out.reserve(sheet_xml.size() / 2 + rows.size() * 800);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    bool have_sheet_data = false;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.qualifiedName();
            if (depth == 1 && name == QLatin1String("dimension")) {
                const QString reference = reader.attributes().value(QStringLiteral("ref")).toString();
                append_start(out, name, with_attribute(reader.attributes(), "ref", dimension_reference(reference, row_count)), true);
                reader.skipCurrentElement();
                continue;
            }
            if (depth == 1 && name == QLatin1String("sheetData")) {
                have_sheet_data = true;
                append_start(out, name, reader.attributes());
                // Rows past the copy's last row are not kept, but the last row of the template lends its
                // styles to the rows past the template's end.
                QVector<TemplateRow> template_rows;
                std::optional<TemplateRow> last_dropped;
                int next = 1;
                while (reader.readNextStartElement()) {
                    if (reader.qualifiedName() != QLatin1String("row")) {
                        reader.skipCurrentElement();
                        continue;
                    }
                    const QStringView r = reader.attributes().value(QStringLiteral("r"));
                    const int number = r.isEmpty() ? next : r.toInt();
                    next = number + 1;
                    // Rows above the data and rows kept after it stand as they are; the others only lend
                    // their styles (the last one also to the rows past the template's end).
                    const bool kept = number <= first_row
                                      || (number > first_row + rows.size() && number <= row_count);
                    if (number <= row_count) {
                        template_rows.append(read_row(reader, number, kept));
                    } else {
                        TemplateRow dropped = read_row(reader, number, false);
                        if (!last_dropped || dropped.number >= last_dropped->number)
                            last_dropped = std::move(dropped);
                    }
                }
                if (last_dropped)
                    template_rows.append(std::move(*last_dropped));
                write_rows(out, template_rows, first_row, rows, row_count);
                append_end(out, u"sheetData");
                continue;
            }
            if (depth == 1 && name == QLatin1String("mergeCells")) {
                copy_merges(reader, out, row_count);
                continue;
            }
            append_start(out, name, reader.attributes());
            ++depth;
        } else if (reader.isEndElement()) {
            append_end(out, reader.qualifiedName());
            --depth;
        } else if (reader.isCharacters()) {
            append_escaped(out, reader.text(), false);
        }
    }
    if (reader.hasError() || !have_sheet_data)
        return {};
    return out;
}

bool XlsxTemplate::load(const QString& path, QString* error)
{
    parts_.clear();
    sheet_part_.clear();
    workbook_rels_part_.clear();
    const auto refuse = [&](const QString& why) {
        parts_.clear();
        sheet_part_.clear();
        workbook_rels_part_.clear();
        set_error(error, why);
        return false;
    };
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive)
        return refuse(QStringLiteral("not a ZIP archive"));
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > xlsx_template_max_parts)
        return refuse(QStringLiteral("too many parts"));
    QHash<QString, QByteArray> by_name;
    qint64 total = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* entry_name = zip_get_name(archive.get(), zip_uint64_t(index), 0);
        if (!entry_name)
            return refuse(QStringLiteral("unreadable entry"));
        const std::optional<QByteArray> bytes =
            read_entry(archive.get(), zip_uint64_t(index), std::min(xlsx_template_max_part_size,
                                                                    xlsx_template_max_total_size - total));
        if (!bytes)
            return refuse(QStringLiteral("unreadable or too large entry ") + QString::fromUtf8(entry_name));
        total += bytes->size();
        const QString name = QString::fromUtf8(entry_name);
        parts_.append({name, *bytes});
        by_name.insert(name, *bytes);
    }
    // A package without its content types is no workbook: Excel would not open a copy of it.
    if (!parse(by_name.value(QStringLiteral("[Content_Types].xml"))))
        return refuse(QStringLiteral("no content types"));

    // The package relationships name the workbook part; its relationships name the first sheet's part.
    const std::optional<Document> package_rels = parse(by_name.value(QStringLiteral("_rels/.rels")));
    QString workbook_part;
    if (package_rels) {
        for (const Node& relationship : package_rels->root.children)
            if (relationship.attribute(QStringLiteral("Type")).endsWith(QLatin1String("/officeDocument")))
                workbook_part = resolve_target(QString(), relationship.attribute(QStringLiteral("Target")));
    }
    const std::optional<Document> workbook = parse(by_name.value(workbook_part));
    if (!workbook)
        return refuse(QStringLiteral("no workbook part"));
    // The sheet's relationship id is an attribute in the relationships namespace, whatever its prefix.
    QString prefix = QStringLiteral("r");
    for (const QXmlStreamAttribute& attribute : workbook->root.attributes)
        if (attribute.value() == relationship_namespace && attribute.qualifiedName().startsWith(QLatin1String("xmlns:")))
            prefix = attribute.qualifiedName().mid(6).toString();
    const Node* sheets = workbook->root.child(QStringLiteral("sheets"));
    const Node* first_sheet = sheets ? sheets->child(QStringLiteral("sheet")) : nullptr;
    if (!first_sheet)
        return refuse(QStringLiteral("no sheet"));
    const QString sheet_id = first_sheet->attribute(prefix + QStringLiteral(":id"));
    workbook_rels_part_ = rels_part_of(workbook_part);
    const std::optional<Document> workbook_rels = parse(by_name.value(workbook_rels_part_));
    if (workbook_rels) {
        for (const Node& relationship : workbook_rels->root.children)
            if (relationship.attribute(QStringLiteral("Id")) == sheet_id)
                sheet_part_ = resolve_target(part_folder(workbook_part), relationship.attribute(QStringLiteral("Target")));
    }
    if (sheet_part_.isEmpty() || !by_name.contains(sheet_part_))
        return refuse(QStringLiteral("first sheet not found"));
    if (!sheet_readable(by_name.value(sheet_part_)))
        return refuse(QStringLiteral("first sheet unreadable"));
    return true;
}

bool XlsxTemplate::save_filled(const QString& target, int first_row, const QVector<QStringList>& rows,
                               int row_count, QString* error) const
{
    if (sheet_part_.isEmpty()) {
        set_error(error, QStringLiteral("no template loaded"));
        return false;
    }
    // The calculation chain lists formula cells of the template; it would be stale, so it goes, with its
    // relationship and its content type.
    QList<QPair<QString, QByteArray>> parts;
    for (const auto& [name, bytes] : parts_) {
        if (name == sheet_part_) {
            const QByteArray sheet = fill_sheet_xml(bytes, first_row, rows, row_count);
            if (sheet.isEmpty()) {
                set_error(error, QStringLiteral("first sheet unreadable"));
                return false;
            }
            parts.append({name, sheet});
        } else if (name == workbook_rels_part_) {
            std::optional<Document> rels = parse(bytes);
            if (!rels) {
                parts.append({name, bytes});
                continue;
            }
            QVector<Node> kept;
            for (const Node& relationship : rels->root.children) {
                if (!relationship.attribute(QStringLiteral("Type")).endsWith(QLatin1String("/calcChain")))
                    kept.append(relationship);
            }
            rels->root.children = kept;
            parts.append({name, serialise(*rels)});
        } else {
            parts.append({name, bytes});
        }
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].first == QLatin1String("[Content_Types].xml")) {
            if (std::optional<Document> types = parse(parts[i].second)) {
                QVector<Node> kept;
                for (const Node& entry : types->root.children)
                    if (!entry.attribute(QStringLiteral("PartName")).endsWith(QLatin1String("/calcChain.xml")))
                        kept.append(entry);
                types->root.children = kept;
                parts[i].second = serialise(*types);
            }
        }
    }
    parts.removeIf([](const QPair<QString, QByteArray>& part) {
        return part.first.endsWith(QLatin1String("/calcChain.xml"));
    });

    const QString temporary = create_temporary_beside(target, error);
    if (temporary.isEmpty())
        return false;
    const auto abandon = [&](zip_t* archive, const QString& why) {
        if (archive)
            zip_discard(archive);
        QFile::remove(temporary);
        set_error(error, why);
        return false;
    };
    // libzip writes the archive into a file of its own beside `temporary` and renames it over that name
    // when it is closed.
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return abandon(nullptr, QStringLiteral("cannot write the workbook"));
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            return abandon(archive, QStringLiteral("cannot write the workbook"));
        }
        // The fastest deflate level: a sheet of many thousand rows compresses well at any level.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // The buffers above stay alive until the archive is closed.
    if (zip_close(archive) != 0)
        return abandon(archive, QStringLiteral("cannot write the workbook"));
    if (!xlsx_archive_readable(temporary))
        return abandon(nullptr, QStringLiteral("the written workbook does not read back"));
    return commit_temporary_file(temporary, target, error);
}
