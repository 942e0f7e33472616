#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Bounds of a template's parts, counted in unpacked bytes as they are read (the program's own layout is
// about 1 MiB): a template past them is refused rather than read into memory.
inline constexpr qint64 xlsx_template_max_part_size = qint64(64) << 20;
inline constexpr qint64 xlsx_template_max_total_size = qint64(128) << 20;
inline constexpr int xlsx_template_max_parts = 1000;

// A workbook (.xlsx) used as a template: its parts are read once, its first worksheet is found through
// the package relationships and workbook.xml, and copies of it are written with rows of text filled in.
// The template file itself is only ever read.
class XlsxTemplate {
public:
    // Reads the workbook at `path`; false when it is no readable workbook with its content types and a
    // first worksheet, or when it is past the bounds above.
    bool load(const QString& path, QString* error = nullptr);

    // Writes a copy of the workbook to `target` whose first sheet has exactly `row_count` rows: the
    // template's rows above `first_row` (0-based) as they are, then one row per entry of `rows`, each text
    // in column 0, 1, ... as an inline string that keeps the style of the template cell it fills. Rows past
    // the template's last row take that row's styles and height; template rows from `row_count` on are
    // dropped with the merges that reach into them. The workbook's calculation chain is dropped. The copy
    // is written to a temporary file beside `target`, read back as an archive and committed over `target`
    // (a new file gets the usual mode, a replaced one keeps its mode); on failure nothing is left behind.
    bool save_filled(const QString& target, int first_row, const QVector<QStringList>& rows, int row_count,
                     QString* error = nullptr) const;

    QString sheet_part() const { return sheet_part_; }

private:
    QList<QPair<QString, QByteArray>> parts_; // name and bytes, in the archive's order
    QString sheet_part_;                      // e.g. "xl/worksheets/sheet1.xml"
    QString workbook_rels_part_;              // e.g. "xl/_rels/workbook.xml.rels"
};

// The sheet XML with the rows filled as save_filled describes; empty when the XML cannot be read.
QByteArray fill_sheet_xml(const QByteArray& sheet_xml, int first_row, const QVector<QStringList>& rows,
                          int row_count);

// True when the file is a ZIP archive whose every entry reads to its end with a correct checksum.
bool xlsx_archive_readable(const QString& path);

// "A", "B", ... "Z", "AA" ... for a 0-based column index.
QString xlsx_column_name(int column);
