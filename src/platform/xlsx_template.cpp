#include "platform/xlsx_template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

const QString relationship_namespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// A small element tree of one XML part: enough to rewrite a worksheet and write it back unchanged
// elsewhere. Namespace declarations stay ordinary attributes, so prefixes come back as they were.
struct Node {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QVector<Node> children;

    const Node* child(const QString& child_name) const
    {
        for (const Node& node : children)
            if (node.name == child_name)
                return &node;
        return nullptr;
    }
    Node* child(const QString& child_name)
    {
        for (Node& node : children)
            if (node.name == child_name)
                return &node;
        return nullptr;
    }
    QString attribute(const QString& attribute_name) const
    {
        return attributes.value(attribute_name).toString();
    }
    void set_attribute(const QString& attribute_name, const QString& value)
    {
        for (QXmlStreamAttribute& attribute : attributes) {
            if (attribute.qualifiedName() == attribute_name) {
                attribute = QXmlStreamAttribute(attribute_name, value);
                return;
            }
        }
        attributes.append(attribute_name, value);
    }
};

struct Document {
    bool standalone = false;
    bool has_declaration = false;
    Node root;
};

std::optional<Document> parse(const QByteArray& xml)
{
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
    int row = 0;
};

CellReference parse_reference(const QString& reference)
{
    static const QRegularExpression form(QStringLiteral("^\\$?([A-Z]{1,3})\\$?([0-9]+)$"));
    const QRegularExpressionMatch match = form.match(reference);
    if (!match.hasMatch())
        return {};
    int column = 0;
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

Node string_cell(const QString& reference, const QString& style, const QString& text)
{
    Node cell;
    cell.name = QStringLiteral("c");
    cell.attributes.append(QStringLiteral("r"), reference);
    if (!style.isEmpty())
        cell.attributes.append(QStringLiteral("s"), style);
    const QString clean = xml_text(text);
    if (clean.isEmpty())
        return cell;
    cell.attributes.append(QStringLiteral("t"), QStringLiteral("inlineStr"));
    Node inline_string;
    inline_string.name = QStringLiteral("is");
    Node t;
    t.name = QStringLiteral("t");
    if (clean.trimmed() != clean)
        t.attributes.append(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    t.text = clean;
    inline_string.children.append(t);
    cell.children.append(inline_string);
    return cell;
}

// The cells of a template row by column.
QMap<int, const Node*> cells_by_column(const Node& row)
{
    QMap<int, const Node*> cells;
    int next = 0;
    for (const Node& cell : row.children) {
        if (cell.name != QLatin1String("c"))
            continue;
        const CellReference reference = parse_reference(cell.attribute(QStringLiteral("r")));
        const int column = reference.column >= 0 ? reference.column : next;
        cells.insert(column, &cell);
        next = column + 1;
    }
    return cells;
}

Node filled_row(const Node& base, bool same_row, int row_number, const QStringList& texts)
{
    Node row;
    row.name = base.name.isEmpty() ? QStringLiteral("row") : base.name;
    row.attributes = base.attributes;
    row.set_attribute(QStringLiteral("r"), QString::number(row_number));
    const QMap<int, const Node*> template_cells = cells_by_column(base);
    QList<int> columns = template_cells.keys();
    for (int column = 0; column < texts.size(); ++column)
        if (!template_cells.contains(column))
            columns.append(column);
    std::sort(columns.begin(), columns.end());
    for (const int column : columns) {
        const QString reference = xlsx_column_name(column) + QString::number(row_number);
        const Node* template_cell = template_cells.value(column, nullptr);
        const QString style = template_cell ? template_cell->attribute(QStringLiteral("s")) : QString();
        if (column < texts.size()) {
            if (texts.at(column).isEmpty() && !template_cell)
                continue;
            row.children.append(string_cell(reference, style, texts.at(column)));
        } else if (same_row) {
            row.children.append(*template_cell);
        } else {
            row.children.append(string_cell(reference, style, QString()));
        }
    }
    return row;
}

void fill_rows(Node& sheet_data, int first_row, const QVector<QStringList>& rows, int row_count)
{
    QHash<int, const Node*> template_rows;
    const Node* last_template_row = nullptr;
    int last_number = 0;
    int next = 1;
    for (const Node& row : sheet_data.children) {
        if (row.name != QLatin1String("row"))
            continue;
        const int number = row.attributes.hasAttribute(QStringLiteral("r"))
                               ? row.attribute(QStringLiteral("r")).toInt()
                               : next;
        template_rows.insert(number, &row);
        if (number >= last_number) {
            last_number = number;
            last_template_row = &row;
        }
        next = number + 1;
    }

    const Node empty_row;
    QVector<Node> filled;
    for (int index = 0; index < row_count; ++index) {
        const int number = index + 1;
        const Node* template_row = template_rows.value(number, nullptr);
        const int data_index = index - first_row;
        if (data_index < 0 || data_index >= rows.size()) {
            if (template_row)
                filled.append(*template_row);
            continue;
        }
        const Node* base = template_row ? template_row : last_template_row;
        filled.append(filled_row(base ? *base : empty_row, template_row != nullptr, number, rows.at(data_index)));
    }
    sheet_data.children = std::move(filled);
}

// Merges reaching into a dropped row go with it.
void drop_merges_below(Node& worksheet, int row_count)
{
    for (qsizetype i = 0; i < worksheet.children.size(); ++i) {
        Node& merges = worksheet.children[i];
        if (merges.name != QLatin1String("mergeCells"))
            continue;
        QVector<Node> kept;
        for (const Node& merge : merges.children) {
            const QString last = merge.attribute(QStringLiteral("ref")).section(':', -1);
            if (parse_reference(last).row <= row_count)
                kept.append(merge);
        }
        merges.children = kept;
        if (kept.isEmpty()) {
            worksheet.children.removeAt(i);
            return;
        }
        merges.set_attribute(QStringLiteral("count"), QString::number(kept.size()));
        return;
    }
}

void update_dimension(Node& worksheet, int row_count)
{
    Node* dimension = worksheet.child(QStringLiteral("dimension"));
    if (!dimension)
        return;
    const QString reference = dimension->attribute(QStringLiteral("ref"));
    const CellReference end = parse_reference(reference.section(':', -1));
    const QString last_column = xlsx_column_name(std::max(end.column, 0));
    dimension->set_attribute(QStringLiteral("ref"), row_count <= 0 ? QStringLiteral("A1")
                                                                   : QStringLiteral("A1:") + last_column
                                                                         + QString::number(row_count));
}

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

bool replace_file(const QString& from, const QString& to)
{
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), failure);
    return !failure;
}

} // namespace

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
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        }
        // libzip checks the entry's checksum when it is read to its end.
        const bool ok = read == 0 && zip_fclose(file) == 0;
        if (!ok)
            return false;
    }
    return count > 0;
}

QString xlsx_column_name(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

QByteArray fill_sheet_xml(const QByteArray& sheet_xml, int first_row, const QVector<QStringList>& rows,
                          int row_count)
{
    std::optional<Document> document = parse(sheet_xml);
    if (!document)
        return {};
    Node& worksheet = document->root;
    Node* sheet_data = worksheet.child(QStringLiteral("sheetData"));
    if (!sheet_data)
        return {};
    fill_rows(*sheet_data, first_row, rows, row_count);
    drop_merges_below(worksheet, row_count);
    update_dimension(worksheet, row_count);
    return serialise(*document);
}

bool XlsxTemplate::load(const QString& path, QString* error)
{
    parts_.clear();
    sheet_part_.clear();
    workbook_rels_part_.clear();
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        set_error(error, QStringLiteral("not a ZIP archive"));
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QHash<QString, QByteArray> by_name;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            set_error(error, QStringLiteral("unreadable entry"));
            return false;
        }
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen_index(archive.get(), zip_uint64_t(index), 0);
        const bool read = file && zip_fread(file, bytes.data(), stat.size) == zip_int64_t(stat.size);
        if (file)
            zip_fclose(file);
        if (!read) {
            set_error(error, QStringLiteral("unreadable entry"));
            return false;
        }
        const QString name = QString::fromUtf8(stat.name);
        parts_.append({name, bytes});
        by_name.insert(name, bytes);
    }

    // The package relationships name the workbook part; its relationships name the first sheet's part.
    const std::optional<Document> package_rels = parse(by_name.value(QStringLiteral("_rels/.rels")));
    QString workbook_part;
    if (package_rels) {
        for (const Node& relationship : package_rels->root.children)
            if (relationship.attribute(QStringLiteral("Type")).endsWith(QLatin1String("/officeDocument")))
                workbook_part = resolve_target(QString(), relationship.attribute(QStringLiteral("Target")));
    }
    const std::optional<Document> workbook = parse(by_name.value(workbook_part));
    if (!workbook) {
        set_error(error, QStringLiteral("no workbook part"));
        return false;
    }
    // The sheet's relationship id is an attribute in the relationships namespace, whatever its prefix.
    QString prefix = QStringLiteral("r");
    for (const QXmlStreamAttribute& attribute : workbook->root.attributes)
        if (attribute.value() == relationship_namespace && attribute.qualifiedName().startsWith(QLatin1String("xmlns:")))
            prefix = attribute.qualifiedName().mid(6).toString();
    const Node* sheets = workbook->root.child(QStringLiteral("sheets"));
    const Node* first_sheet = sheets ? sheets->child(QStringLiteral("sheet")) : nullptr;
    if (!first_sheet) {
        set_error(error, QStringLiteral("no sheet"));
        return false;
    }
    const QString sheet_id = first_sheet->attribute(prefix + QStringLiteral(":id"));
    workbook_rels_part_ = rels_part_of(workbook_part);
    const std::optional<Document> workbook_rels = parse(by_name.value(workbook_rels_part_));
    if (workbook_rels) {
        for (const Node& relationship : workbook_rels->root.children)
            if (relationship.attribute(QStringLiteral("Id")) == sheet_id)
                sheet_part_ = resolve_target(part_folder(workbook_part), relationship.attribute(QStringLiteral("Target")));
    }
    if (sheet_part_.isEmpty() || !by_name.contains(sheet_part_)) {
        set_error(error, QStringLiteral("first sheet not found"));
        return false;
    }
    const std::optional<Document> sheet = parse(by_name.value(sheet_part_));
    if (!sheet || !sheet->root.child(QStringLiteral("sheetData"))) {
        set_error(error, QStringLiteral("first sheet unreadable"));
        return false;
    }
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

    const QFileInfo target_info(target);
    QTemporaryFile temporary(target_info.absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
    if (!temporary.open()) {
        set_error(error, QStringLiteral("cannot create a file in the target's folder"));
        return false;
    }
    temporary.close();
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary.fileName()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        set_error(error, QStringLiteral("cannot write the workbook"));
        return false;
    }
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            ok = false;
            break;
        }
        // The fastest deflate level: a sheet of many thousand rows compresses well at any level.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (!ok) {
        zip_discard(archive);
        set_error(error, QStringLiteral("cannot write the workbook"));
        return false;
    }
    // The buffers above stay alive until the archive is closed.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        set_error(error, QStringLiteral("cannot write the workbook"));
        return false;
    }
    if (!replace_file(temporary.fileName(), target)) {
        set_error(error, QStringLiteral("cannot replace the target"));
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}
