/*
 * Turns the choices of the print settings window into one print job, or into a refusal that names
 * the message, page and control to show. The checks come in two groups: decimals, header and
 * footer are tested before the settings count as stored, the column selections after. Nothing is
 * stored here; the outcome only tells the caller through its flag whether to do so. The first
 * failing check ends the run, so a refusal never carries a job.
 */
#include "listkit/print_job_assembly.h"

#include "store/money.h"

#include <cmath>

namespace {

// The number in an edit box, truncated towards zero (an empty or non-numeric text gives 0).
int truncated_number(const QString& text)
{
    // The value is clamped while still a double, because converting one outside the int range is
    // undefined. "1e10" gives INT_MAX.
    const double value = std::trunc(text_to_number(text));
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

bool decimals_out_of_range(const QString& text)
{
    const double value = text_to_number(text);
    // The untruncated value is tested, so "3.5" is refused although it would truncate to 3. The
    // 1e-7 margin only absorbs floating-point error, and an empty text counts as 0 and passes.
    return value > 3 + 1e-7 || value < -3 - 1e-7;
}

} // namespace

QStringList title_font_texts(const ChosenFont& font)
{
    // The mask drops everything above the 24 colour bits, and the default number format keeps six
    // significant digits, so 12 points give "39.6".
    return {font.family, QString::number(font.colour & 0x00FFFFFF), font.bold ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(font.point_size * 3.3)};
}

int job_font_size(const QString& typed, double list_font_points)
{
    // "12.7" gives 12. "0" falls through to the list font, where 9 points make 29.7 and so 29.
    const int size = truncated_number(typed);
    if (size >= 1)
        return size;
    const int from_list = int(std::trunc(list_font_points * 3.3));
    return from_list >= 1 ? from_list : 1;
}

PrintColourRecord colour_record(const PrintChoices& choices)
{
    switch (choices.colour_mode) {
    case ColourMode::Default:
        return {0, 0, 0, 0};
    case ColourMode::Builtin:
        return {1, builtin_title_colour, builtin_row_colour, 0};
    case ColourMode::CustomRows:
        return {2, choices.row_colours[0], choices.row_colours[1], choices.row_colours[2]};
    case ColourMode::CustomColumns:
        return {3, choices.column_colours[0], choices.column_colours[1], choices.column_colours[2]};
    }
    return {};
}

QStringList totals_marker(const PrintChoices& choices)
{
    switch (choices.totals) {
    case TotalsChoice::None:
        return {totals_none};
    case TotalsChoice::Sum:
        return {totals_sum};
    case TotalsChoice::Statistics:
        break;
    }
    QStringList marker{totals_statistics};
    for (const CheckItem& item : choices.statistics_columns) {
        if (item.ticked)
            marker << item.text;
    }
    return marker;
}

PrintJobOutcome assemble_print_job(const PrintChoices& choices, const PrintJobSource& source)
{
    PrintJobOutcome outcome;
    const auto refuse = [&](const char* message, int page, const char* focus, bool stored_first) {
        // Only the refusal is set; the job in the outcome stays empty, which is how the caller
        // tells the two apart.
        outcome.refusal = PrintRefusal{QString::fromUtf8(message), page, QString::fromUtf8(focus), stored_first};
        return outcome;
    };

    PrintJob job;
    // Splitting an empty text still yields one empty part. That is wanted for the header, while
    // the footer needs the explicit test to end up with no parts.
    job.header_parts = choices.header.split(u'|');
    job.footer_parts = choices.footer.isEmpty() ? QStringList() : choices.footer.split(u'|');

    if (decimals_out_of_range(choices.statistics_decimals))
        return refuse("统计行保留位数的设置范围为-3到3之间！", 2, "统计行保留位数", false);
    if (decimals_out_of_range(choices.custom_decimals))
        return refuse("新增列保留位数的设置范围为-3到3之间！", 1, "新增列保留位数", false);
    // Three separators make four parts, so "a|b|c|d" passes and "a|b|c|d|e" is refused.
    if (job.header_parts.size() > 4)
        return refuse("页眉中设置的“|”不能多于3个！", 0, "页眉", false);
    if (job.footer_parts.size() > 4)
        return refuse("页脚中设置的“|”不能多于3个！", 0, "页脚", false);

    // From here on the settings have been stored.
    for (int i = 0; i < choices.print_columns.size(); ++i) {
        // The index in the check list is taken as the list column, so the items must stand in list
        // order.
        if (choices.print_columns[i].ticked)
            job.print_columns << i;
    }
    if (job.print_columns.isEmpty())
        return refuse("没有选择要进行打印的列！", 1, "", true);

    job.line_style = choices.line_style;
    job.rows_per_page = choices.rows_per_page.isEmpty() ? 0 : truncated_number(choices.rows_per_page);
    job.colours = colour_record(choices);

    job.totals = totals_marker(choices);
    // The marker begins with its kind, so a size of 1 means that no statistics column was ticked.
    if (choices.totals == TotalsChoice::Statistics && job.totals.size() == 1)
        return refuse("没有选择要进行统计的列！", 2, "", true);

    job.font_size = job_font_size(choices.font_size, source.list_font_points);
    job.page_number_position = choices.page_number_position;
    job.title_font = title_font_texts(choices.title_font);
    job.serial_column = choices.serial_column ? 1 : 0;
    job.orientation = choices.orientation == 0 ? 0 : 1;
    job.statistics_decimals = truncated_number(choices.statistics_decimals);
    job.statistics_thousands = choices.statistics_thousands ? 1 : 0;
    job.custom_decimals = truncated_number(choices.custom_decimals);
    job.custom_thousands = choices.custom_thousands ? 1 : 0;
    job.centre_on_page = choices.centre_on_page ? 1 : 0;
    job.title = choices.title;
    job.paper = choices.paper;
    job.remark = choices.remark;
    job.source_list = source.list;
    job.custom_columns = source.custom_columns;
    job.header_on = 1;
    job.footer_on = 1;
    outcome.job = job;
    return outcome;
}
