#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

// The cell texts of a long list, kept compactly: the characters of every row lie one after the other in
// large blocks, its cells separated by U+001F, and each row keeps where it starts and where each of its
// cells ends. A list of a million rows of 14 short texts takes little more than its characters (a
// QStringList per row would take some four times as much, in 15 million small allocations). Every block
// is freed with the rows.
//
// Usage:
//   ReportRows rows(14);
//   rows.append(texts);            // one text per column: short rows are padded, extra texts ignored
//   QStringView cell = rows.text(0, 7);
class ReportRows {
public:
    explicit ReportRows(int columns = 0) : columns_(columns < 0 ? 0 : columns) {}
    ReportRows(ReportRows&&) noexcept = default;
    ReportRows& operator=(ReportRows&&) noexcept = default;
    ReportRows(const ReportRows&) = delete;
    ReportRows& operator=(const ReportRows&) = delete;

    int column_count() const { return columns_; }
    int row_count() const { return int(row_start_.size()); }
    bool empty() const { return row_start_.empty(); }

    // Room for `rows` rows in all, so that a fill whose size is known grows its row data only once.
    void reserve(int rows);
    void append(const QStringList& texts);
    void append(const QVector<QStringList>& rows);
    // One row of `count` texts.
    void append(const QStringView* cells, int count) { append_cells(cells, count < columns_ ? count : columns_); }
    // One row given as the UTF-8 bytes of the texts of all its cells joined by U+001F (as the list's
    // queries read a row), decoded once straight into the blocks as QString::fromUtf8 decodes it (a byte
    // sequence that is no UTF-8 becomes U+FFFD); false, and nothing appended, when the text does not hold
    // exactly one separator fewer than there are columns (a cell's own text holds the separator).
    bool append_joined_utf8(const char* cells, qsizetype size);
    // A cell's text; an empty view outside the rows or columns. Valid until the rows change.
    QStringView text(int row, int column) const;
    QStringList row_texts(int row) const;

    // Replaces one cell's text (the row's texts are written anew after the last row's).
    void set_text(int row, int column, QStringView text);
    // Puts the rows into a new order: position k gets the row that stood at order[k]. `order` must hold
    // each row index once; false (and nothing moved) otherwise.
    bool reorder(const std::vector<int>& order);

    // Removes every row and frees the blocks; the column count stays.
    void clear();

    // The bytes of the characters held (UTF-16) and the bytes taken in all, blocks and row data.
    qsizetype text_bytes() const { return text_chars_ * qsizetype(sizeof(char16_t)); }
    qsizetype memory_bytes() const;

private:
    // Room for `chars` characters in one block; a pointer to the first.
    char16_t* room_for(qsizetype chars);
    void append_cells(const QStringView* cells, int count);
    // Takes the `size` characters just written at `at` (the last room taken) as a joined row; false, and
    // the room given back, when they do not hold exactly one separator fewer than there are columns.
    bool take_joined(char16_t* at, qsizetype size);
    // The characters of a row's cells, separators not counted.
    qsizetype row_chars(int row) const;

    static constexpr qsizetype block_chars = qsizetype(1) << 19; // 1 MiB a block

    int columns_ = 0;
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::vector<qsizetype> block_sizes_;
    qsizetype last_used_ = 0;        // characters used in the last block
    qsizetype text_chars_ = 0;       // characters of the cells now held, separators not counted
    std::vector<const char16_t*> row_start_;
    // columns_ per row: where each cell ends, from the row's start; the next cell begins one after.
    std::vector<std::uint32_t> cell_end_;
};
