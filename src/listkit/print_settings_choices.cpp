/*
 * Moves print settings between the stored form and the window's choices, and derives the
 * statistics list from the ticked columns. Loading overwrites the choices step by step and keeps
 * the current value where a stored number is unusable; saving writes the matching fields back.
 * Title font, line style, check lists, decimals and the closing-row choice are not part of the
 * stored set and stay untouched by a load.
 */
#include "listkit/print_settings_choices.h"

// The position of an item is the number that is stored and passed on to the job, so reordering the
// items would change the meaning of saved settings.
const QStringList paper_items{
    QStringLiteral("A3纸(297x420毫米)"), QStringLiteral("A4纸(210x297毫米)"), QStringLiteral("A5纸(148x210毫米)"),
    QStringLiteral("B4纸(250x354毫米)"), QStringLiteral("B5纸(182x257毫米)"), QStringLiteral("四开(215x275毫米)"),
    QStringLiteral("十六开(146x215毫米)"), QStringLiteral("三十二开(97x151毫米)")};

const QStringList page_number_items{QStringLiteral("无页号"), QStringLiteral("上左"), QStringLiteral("上中"),
                                    QStringLiteral("上右"),   QStringLiteral("下左"), QStringLiteral("下中"),
                                    QStringLiteral("下右")};

void apply_stored_settings(const StoredPrintSettings& stored, PrintChoices& choices)
{
    choices.title = stored.title;
    choices.header = stored.header;
    choices.footer = stored.footer;
    choices.remark = stored.remark;
    // The item count is the upper bound, so a position added to the items becomes loadable without
    // a change here.
    if (stored.page_number_position >= 0 && stored.page_number_position < page_number_items.size())
        choices.page_number_position = stored.page_number_position;
    if (stored.paper >= 0 && stored.paper < paper_items.size())
        choices.paper = stored.paper;
    choices.font_size = stored.font_size;
    choices.rows_per_page = stored.rows_per_page;
    choices.serial_column = stored.serial_column;
    // Only a stored 0 selects portrait; any other number leaves the orientation as it is.
    if (stored.orientation == 0)
        choices.orientation = 0;
    choices.centre_on_page = stored.centre_on_page;
    // With none of the four flags set, the colour mode keeps its current value. With both the
    // built-in and the custom-row flag set, the second test overrides the first and custom rows
    // result.
    if (stored.default_colours)
        choices.colour_mode = ColourMode::Default;
    else if (stored.builtin_colours)
        choices.colour_mode = ColourMode::Builtin;
    if (stored.custom_rows)
        choices.colour_mode = ColourMode::CustomRows;
    else if (stored.custom_columns)
        choices.colour_mode = ColourMode::CustomColumns;
    // Slots 0 to 2 hold the row colours and 3 to 5 the column colours, the same layout that saving
    // uses.
    for (int i = 0; i < 3; ++i) {
        choices.row_colours[i] = stored.colours[i] & 0x00FFFFFF;
        choices.column_colours[i] = stored.colours[3 + i] & 0x00FFFFFF;
    }
}

StoredPrintSettings settings_to_store(const PrintChoices& choices)
{
    StoredPrintSettings s;
    s.title = choices.title;
    s.header = choices.header;
    s.footer = choices.footer;
    s.remark = choices.remark;
    s.page_number_position = choices.page_number_position;
    s.paper = choices.paper;
    s.font_size = choices.font_size;
    s.rows_per_page = choices.rows_per_page;
    s.serial_column = choices.serial_column;
    s.centre_on_page = choices.centre_on_page;
    s.orientation = choices.orientation == 0 ? 0 : 1;
    // The mode is spread over four flags of which exactly one is true, so loading them gives back
    // the same mode.
    s.default_colours = choices.colour_mode == ColourMode::Default;
    s.builtin_colours = choices.colour_mode == ColourMode::Builtin;
    s.custom_rows = choices.colour_mode == ColourMode::CustomRows;
    s.custom_columns = choices.colour_mode == ColourMode::CustomColumns;
    for (int i = 0; i < 3; ++i) {
        s.colours[i] = choices.row_colours[i];
        s.colours[3 + i] = choices.column_colours[i];
    }
    return s;
}

QList<CheckItem> statistics_items(const QList<CheckItem>& print_columns, const QStringList& custom_column_store,
                                  bool select_all)
{
    QList<CheckItem> items;
    for (const CheckItem& column : print_columns) {
        if (column.ticked)
            items.append({column.text, select_all});
    }
    // Names stand at even positions. The bound also skips a last name without a formula: five
    // entries yield the names at 0 and 2.
    for (qsizetype i = 0; i + 1 < custom_column_store.size(); i += 2)
        items.append({custom_column_store[i], select_all});
    return items;
}
