/*
 * Stores table rows as runs of UTF-16 characters in heap blocks that keep their address while rows
 * are added, and reads cells back as views into them. Both ways of appending take room at the end
 * of the last block, write there, then add one pointer to row_start_ and columns_ offsets to
 * cell_end_. These two vectors must stay in step, since the offsets of row r begin at r *
 * columns_. Replacing a text or reordering changes the two vectors and leaves the characters
 * already written in place until the rows are cleared.
 */
#include "widgets/report_rows.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

char16_t* ReportRows::room_for(qsizetype chars)
{
    // The tail of a block that is too short for the row stays unused, because a row has to lie in
    // one piece for its offsets to work.
    if (!blocks_.empty() && block_sizes_.back() - last_used_ >= chars) {
        char16_t* at = blocks_.back().get() + last_used_;
        last_used_ += chars;
        return at;
    }
    // A row longer than a block gets a block of its own size.
    const qsizetype size = std::max(block_chars, chars);
    blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(size)));
    block_sizes_.push_back(size);
    last_used_ = chars;
    return blocks_.back().get();
}

namespace {
constexpr char16_t separator = u'\x1f';
}

// Columns from `count` on become empty cells. The texts "ab", "" and "c" are written as ab,
// separator, separator, c with the ends 2, 3 and 5, and add 3 to text_chars_. The cells are not
// searched for the separator, so a text that holds it still reads back whole.
void ReportRows::append_cells(const QStringView* cells, int count)
{
    qsizetype chars = 0;
    for (int c = 0; c < count; ++c)
        chars += cells[c].size();
    const qsizetype separators = columns_ > 0 ? columns_ - 1 : 0;
    char16_t* at = room_for(chars + separators);
    row_start_.push_back(at);
    std::uint32_t end = 0;
    for (int c = 0; c < columns_; ++c) {
        if (c > 0)
            at[end++] = separator;
        if (c < count && !cells[c].isEmpty()) {
            std::memcpy(at + end, cells[c].utf16(), size_t(cells[c].size()) * sizeof(char16_t));
            end += std::uint32_t(cells[c].size());
        }
        cell_end_.push_back(end);
    }
    text_chars_ += chars;
}

bool ReportRows::take_joined(char16_t* at, qsizetype size)
{
    // Where the separators lie.
    std::uint32_t ends[64];
    std::vector<std::uint32_t> many;
    std::uint32_t* found = ends;
    if (columns_ > 64) {
        many.resize(size_t(columns_));
        found = many.data();
    }
    int count = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (at[i] == separator) {
            if (count == columns_ - 1) {
                // One separator too many. -1 cannot equal columns_ - 1, because the caller turns
                // away a list without columns.
                count = -1;
                break;
            }
            found[count++] = std::uint32_t(i);
        }
    }
    if (count != columns_ - 1) {
        // These characters were the last room taken, so lowering last_used_ drops them; the row
        // vectors have not been touched yet.
        last_used_ -= size;
        return false;
    }
    found[count] = std::uint32_t(size);
    row_start_.push_back(at);
    cell_end_.insert(cell_end_.end(), found, found + columns_);
    text_chars_ += size - count;
    return true;
}

bool ReportRows::append_joined_utf8(const char* cells, qsizetype size)
{
    if (columns_ == 0)
        return false;
    // Stateless: a sequence cut off at the end of one text is not carried into the next.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // An upper bound, since the decoded length is known only after decoding.
    const qsizetype room = decoder.requiredSpace(size);
    char16_t* at = room_for(room);
    const auto* end = reinterpret_cast<char16_t*>(
        decoder.appendToBuffer(reinterpret_cast<QChar*>(at), QByteArrayView(cells, size)));
    const qsizetype decoded = end - at;
    last_used_ -= room - decoded; // the room beyond the decoded text is given back
    return take_joined(at, decoded);
}

qsizetype ReportRows::row_chars(int row) const
{
    // The last end counts the separators too: the ends 2, 3 and 5 give 5 - 2 = 3.
    return qsizetype(cell_end_[size_t(row + 1) * size_t(columns_) - 1]) - (columns_ - 1);
}

void ReportRows::reserve(int rows)
{
    if (rows > 0) {
        row_start_.reserve(size_t(rows));
        cell_end_.reserve(size_t(rows) * size_t(columns_));
    }
}

void ReportRows::append(const QStringList& texts)
{
    QStringView cells[64];
    std::vector<QStringView> many;
    QStringView* views = cells;
    const int count = int(std::min<qsizetype>(texts.size(), columns_));
    if (count > 64) {
        many.resize(size_t(count));
        views = many.data();
    }
    for (int c = 0; c < count; ++c)
        views[c] = texts.at(c);
    append_cells(views, count);
}

void ReportRows::append(const QVector<QStringList>& rows)
{
    for (const QStringList& row : rows)
        append(row);
}

QStringView ReportRows::text(int row, int column) const
{
    if (row < 0 || row >= row_count() || column < 0 || column >= columns_)
        return {};
    const std::uint32_t* ends = cell_end_.data() + size_t(row) * size_t(columns_);
    // One past the previous end, to skip the separator: with the ends 2, 3 and 5, column 2 begins
    // at 4 and has one character.
    const std::uint32_t begin = column == 0 ? 0 : ends[column - 1] + 1;
    return QStringView(row_start_[size_t(row)] + begin, qsizetype(ends[column] - begin));
}

QStringList ReportRows::row_texts(int row) const
{
    QStringList texts;
    if (row < 0 || row >= row_count())
        return texts;
    texts.reserve(columns_);
    for (int c = 0; c < columns_; ++c)
        texts << text(row, c).toString();
    return texts;
}

void ReportRows::set_text(int row, int column, QStringView text)
{
    if (row < 0 || row >= row_count() || column < 0 || column >= columns_)
        return;
    // The row is written anew at the end; its old characters stay unused until the rows are cleared.
    std::vector<QString> copies(static_cast<size_t>(columns_));
    std::vector<QStringView> cells(static_cast<size_t>(columns_));
    for (int c = 0; c < columns_; ++c) {
        copies[size_t(c)] = c == column ? text.toString() : this->text(row, c).toString();
        cells[size_t(c)] = copies[size_t(c)];
    }
    // Read before the row's ends are overwritten below. append_cells adds the whole new row to
    // text_chars_, so the old count has to come off at the end.
    const qsizetype old_chars = row_chars(row);
    const size_t rows_before = row_start_.size();
    append_cells(cells.data(), columns_);
    // Move the appended row's data onto the row's position.
    row_start_[size_t(row)] = row_start_.back();
    std::copy(cell_end_.end() - columns_, cell_end_.end(), cell_end_.begin() + qsizetype(row) * columns_);
    row_start_.resize(rows_before);
    cell_end_.resize(rows_before * size_t(columns_));
    text_chars_ -= old_chars;
}

bool ReportRows::reorder(const std::vector<int>& order)
{
    const size_t n = row_start_.size();
    if (order.size() != n)
        return false;
    // n entries, all in range and without a repeat, name each row once. The check is complete
    // before anything moves.
    std::vector<char> seen(n, 0);
    for (int row : order) {
        if (row < 0 || size_t(row) >= n || seen[size_t(row)])
            return false;
        seen[size_t(row)] = 1;
    }
    // The order {2, 0, 1} puts row 2 first. Ends count from their own row's start, so they hold at
    // any position.
    std::vector<const char16_t*> starts(n);
    std::vector<std::uint32_t> ends(cell_end_.size());
    const size_t columns = size_t(columns_);
    for (size_t k = 0; k < n; ++k) {
        const size_t from = size_t(order[k]);
        starts[k] = row_start_[from];
        std::copy_n(cell_end_.begin() + qsizetype(from * columns), columns, ends.begin() + qsizetype(k * columns));
    }
    row_start_.swap(starts);
    cell_end_.swap(ends);
    return true;
}

void ReportRows::clear()
{
    // Swapped with empty vectors, so their memory goes too.
    std::vector<std::unique_ptr<char16_t[]>>().swap(blocks_);
    std::vector<qsizetype>().swap(block_sizes_);
    std::vector<const char16_t*>().swap(row_start_);
    std::vector<std::uint32_t>().swap(cell_end_);
    last_used_ = 0;
    text_chars_ = 0;
}

qsizetype ReportRows::memory_bytes() const
{
    qsizetype bytes = 0;
    for (qsizetype size : block_sizes_)
        bytes += size * qsizetype(sizeof(char16_t));
    // Capacities, not sizes: room reserved but not yet filled is counted as well.
    return bytes + qsizetype(row_start_.capacity() * sizeof(const char16_t*))
        + qsizetype(cell_end_.capacity() * sizeof(std::uint32_t));
}
