#pragma once

// The empty table every report starts from, in the report grid's own table format, and the strict
// reader of that format.
//
// Format, little-endian: "SDTW"; 32-bit row count R and column count C; two 32-bit zeros; R 32-bit row
// heights; C 32-bit column widths; R x C cell records row by row; a closing block of 36 bytes. A cell
// record: 32-bit style word (its low four bits are the cell's alignment code), 32-bit 0, 32-bit colour
// word, 16-bit 38, 16-bit font size in points, 32-bit length L of the font name, L bytes of the font name
// in GBK, 32-bit 0.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

struct TableTemplateCell {
    int alignment = 5;
    int font_points = 9;
    QString font_name;
};

struct TableTemplateData {
    int rows = 0;
    int columns = 0;
    QVector<int> row_heights;
    QVector<int> column_widths;
    QVector<TableTemplateCell> cells; // row by row
};

// The 244 bytes of the empty table: 3 rows of height 59, 2 columns of width 312, every cell in 宋体.
QByteArray table_template();

// Reads a table; nothing when the bytes are not exactly one well-formed table: a wrong signature, counts
// outside 1 to 10000, non-zero reserved words, sizes outside 0 to 100000, a font name that is empty,
// longer than 64 bytes or not GBK, a missing or longer closing block.
std::optional<TableTemplateData> read_table_template(const QByteArray& bytes);
