#pragma once

#include <QString>

struct ProgramPaths;

// The details workbook that the collection details export fills: one sheet of 14 columns with a title row,
// a unit row, a heading row and 5,438 bordered rows prepared for data. The office may reformat the file on
// disk; the program carries its own layout and writes it where the file is missing.

// Where the details workbook lies: the program folder + "/明细EXCEL.xlsx".
QString details_template_path(const ProgramPaths& paths);

// Rows of the layout: three heading rows, then the rows prepared for data.
inline constexpr int details_heading_rows = 3;
inline constexpr int details_prepared_rows = 5438;
inline constexpr int details_columns = 14;

// Writes the program's own layout to `path` through a temporary file beside it, read back as an archive
// and committed over `path` (a new file gets the usual mode). Every write gives the same bytes. False,
// with nothing left behind, when the file cannot be written.
bool write_details_template(const QString& path);
