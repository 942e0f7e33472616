#pragma once

#include "listkit/print_settings_store.h"
#include "platform/font_dialog.h"

#include <QList>
#include <QString>

#include <array>

// What the operator has chosen in the print settings window, control by control, without the widgets: the
// window reads its controls into this record and writes it back, and the rules below work on it.

// The colour schemes of "背景颜色设置".
enum class ColourMode { Default, Builtin, CustomRows, CustomColumns };
// The closing row of "合计/统计行".
enum class TotalsChoice { None, Sum, Statistics };

// One item of a check list.
struct CheckItem {
    QString text;
    bool ticked = false;
    friend bool operator==(const CheckItem&, const CheckItem&) = default;
};

inline constexpr int white_colour = 0x00FFFFFF;

struct PrintChoices {
    // Page 0 "基本设置".
    QString title;             // 标题
    ChosenFont title_font;     // the font of the 字体 button: 宋体, 12 pt, black, not bold at first
    QString header;            // 页眉
    QString footer;            // 页脚
    QString remark;            // 备注
    int paper = 1;             // 纸张, index 0 to 7
    int orientation = 1;       // 纸张方向0 (0) or 纸张方向1 (1)
    int line_style = 1;        // 线型1, 类别2, 线型3, 线型4: 1 to 4
    int page_number_position = 0; // 页号位置, index 0 to 6
    QString rows_per_page;     // 行数
    QString font_size = QStringLiteral("30"); // 字体大小
    bool centre_on_page = false; // 居中打印

    // Page 1 "行列设置".
    QList<CheckItem> print_columns; // 显示列表框
    bool serial_column = false;     // 序号
    QString custom_decimals = QStringLiteral("2"); // 新增列保留位数
    bool custom_thousands = false;  // 列千分符选择框

    // Page 2 "统计/颜色".
    TotalsChoice totals = TotalsChoice::None;
    QList<CheckItem> statistics_columns; // 统计列表框
    QString statistics_decimals = QStringLiteral("2"); // 统计行保留位数
    bool statistics_thousands = false;   // 统计千分符选择框
    ColourMode colour_mode = ColourMode::Default;
    std::array<int, 3> row_colours{white_colour, white_colour, white_colour};    // 标题颜色, 奇行色, 偶行色
    std::array<int, 3> column_colours{white_colour, white_colour, white_colour}; // 标题颜色1, 奇列色, 偶列色

    // Below the pages.
    bool save_settings = true; // 保存配置
};

// Items of 纸张 and 页号位置.
extern const QStringList paper_items;
extern const QStringList page_number_items;

// Applies a loaded set to the choices, in the order of loading: texts, the two list indexes (an index outside
// the items is ignored), font size and rows per page, 序号, portrait only when the stored orientation is 0,
// 居中打印, then the colour mode from the pair 默认色/自配色 followed by the pair 自定义行/自定义列 (the
// later pair wins), then the six colours.
void apply_stored_settings(const StoredPrintSettings& stored, PrintChoices& choices);

// The 21 values to store, taken from the choices.
StoredPrintSettings settings_to_store(const PrintChoices& choices);

// The statistics list as page 2 shows it: the ticked print columns, then the custom column names (store
// pairs name, formula, ...), every item ticked when 统计列全选 is ticked and none otherwise.
QList<CheckItem> statistics_items(const QList<CheckItem>& print_columns, const QStringList& custom_column_store,
                                  bool select_all);
