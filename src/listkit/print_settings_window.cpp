/*
 * Drives the window in which the operator chooses what a printout of a report list shows. The
 * constructor builds the controls, sets the colour default, connects the signals and then fills
 * the column lists and loads the stored settings; later steps rely on the earlier ones. Control
 * values travel as one PrintChoices: choices() reads them all, set_choices() writes them back, and
 * print_preview() passes them to assemble_print_job(), whose outcome is either a refusal to show
 * or a job for the report builder. Custom columns are held twice, in the context's
 * custom_column_store and in the tree widget, and a row number must mean the same column in both.
 */
#include "listkit/print_settings_window.h"

#include "core/app_context.h"
#include "listkit/custom_column_dialogs.h"
#include "listkit/custom_columns.h"
#include "listkit/print_job_assembly.h"
#include "listkit/print_settings_colour_picker.h"
#include "listkit/print_settings_store.h"
#include "listkit/report_list.h"
#include "platform/colour_dialog.h"
#include "platform/font_dialog.h"
#include "platform/message_box.h"
#include "platform/window_list.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The title of the report preview: a settings window created while it is in front loads nothing.
const QString preview_title = QStringLiteral("打印预览");

// Label colours in 0x00BBGGRR form, converted by colour_from_bgr(); black and this grey have equal
// bytes, so they read the same in either byte order.
constexpr int normal_label_colour = 0x000000;
constexpr int disabled_label_colour = 0xC0C0C0;

// Takes the rows in display order, ticked or not. fill_check_list() is the reverse, so a list read
// here and written back keeps its texts, order and ticks.
QList<CheckItem> check_items(const QListWidget* list)
{
    QList<CheckItem> items;
    for (int i = 0; i < list->count(); ++i)
        items.append({list->item(i)->text(), list->item(i)->checkState() == Qt::Checked});
    return items;
}

// Replaces the whole list. clear() deletes the old items, so no QListWidgetItem pointer may be
// kept across a call, and ticks survive only if the caller passes them in.
void fill_check_list(QListWidget* list, const QList<CheckItem>& items)
{
    list->clear();
    for (const CheckItem& entry : items) {
        // Constructing the item with the list as its parent appends it and gives the list
        // ownership.
        auto* item = new QListWidgetItem(entry.text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Needed for unticked items too: Qt draws a check box only once an item has a check state.
        item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void tick_all(QListWidget* list, bool ticked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void set_label_colour(QLabel* label, int bgr)
{
    // The palette is changed on a copy and set again, because palette() gives a const reference.
    // WindowText is the role a QLabel draws its text with.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour_from_bgr(bgr));
    label->setPalette(palette);
}

} // namespace

PrintSettingsWindow::PrintSettingsWindow(AppContext& context, QWidget* list_window, QAbstractItemView* list)
    : QWidget(list_window, Qt::Window), context_(context), list_window_(list_window), list_(list)
{
    setObjectName(QStringLiteral("PrintSettingsWindow"));
    setWindowTitle(QStringLiteral("打印预览设置"));
    // close() also deletes the window, so it has to be created with new, and a plain pointer to it
    // must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    build_controls();
    // The form's defaults: 默认色 with every colour picker disabled and its label grey, also when the
    // creation steps stop early because the report preview is in front.
    apply_colour_mode(ColourMode::Default);
    connect_controls();
    // Closes together with the window that holds the list.
    if (list_window_)
        list_window_->installEventFilter(this);
    run_creation_steps();
}

// Must run after build_controls(), since it dereferences the control pointers. toggled is also
// emitted by setChecked(), but only when the state really changes, so code that needs a dependent
// state regardless calls the handler directly.
void PrintSettingsWindow::connect_controls()
{
    connect(font_button_, &QPushButton::clicked, this, &PrintSettingsWindow::choose_title_font);
    // The dependent controls follow the state of the boxes and radio buttons, however it changed: a click,
    // the Space key, an accessibility client's toggle or the program itself.
    connect(print_select_all_, &QCheckBox::toggled, this, &PrintSettingsWindow::select_all_print_columns);
    connect(tabs_, &QTabWidget::currentChanged, this, &PrintSettingsWindow::page_changed);
    connect(statistics_select_all_, &QCheckBox::toggled, this, &PrintSettingsWindow::select_all_statistics);
    // 打统计 is the one totals choice with statistics controls: they are enabled while it is chosen.
    connect(statistics_totals_, &QRadioButton::toggled, this, &PrintSettingsWindow::enable_statistics);
    // The order must match the buttons in colour_modes_; choices() and apply_colour_mode() use the
    // same order.
    const std::array<ColourMode, 4> modes{ColourMode::Default, ColourMode::Builtin, ColourMode::CustomRows,
                                          ColourMode::CustomColumns};
    for (int i = 0; i < 4; ++i) {
        // Changing the mode makes two buttons emit toggled, the old one with false and the new one
        // with true; only the latter may apply its mode.
        connect(colour_modes_[i], &QRadioButton::toggled, this, [this, mode = modes[i]](bool chosen) {
            if (chosen)
                apply_colour_mode(mode);
        });
    }
    connect(add_button_, &QPushButton::clicked, this, &PrintSettingsWindow::add_custom_column);
    connect(custom_columns_, &QWidget::customContextMenuRequested, this,
            &PrintSettingsWindow::show_custom_column_menu);
    connect(preview_button_, &QPushButton::clicked, this, &PrintSettingsWindow::print_preview);
    // Leaving this way stores nothing: settings are written only on the way through
    // print_preview().
    connect(cancel_button_, &QPushButton::clicked, this, &QWidget::close);
}

void PrintSettingsWindow::run_creation_steps()
{
    // Custom columns live for one opening of the window only, whatever is in front.
    context_.state.custom_column_store.clear();
    custom_columns_->clear();
    // Called directly because toggled is not emitted for a radio button that is already off.
    enable_statistics(false);

    // While the report preview is in front, the window keeps its defaults and its column lists stay empty.
    const WindowList* windows = context_.services.window_list;
    // Without a window list service the preview counts as not in front, and the normal filling
    // goes on.
    if (windows && windows->front_title() == preview_title) {
        focus_title();
        return;
    }

    // Stays empty when the list is not in report view, which leaves both column lists empty.
    // Otherwise each column starts ticked for printing and, below, unticked for statistics.
    QList<CheckItem> columns;
    const ReportList list(list_);
    if (list.is_report_view()) {
        for (const QString& title : list.column_titles())
            columns.append({title, true});
    }
    fill_check_list(print_columns_, columns);
    QList<CheckItem> statistics;
    for (const CheckItem& column : columns)
        statistics.append({column.text, false});
    fill_check_list(statistics_columns_, statistics);

    apply_colour_mode(ColourMode::Default);

    if (const std::optional<StoredPrintSettings> stored = make_print_settings_store(context_.state)->load()) {
        // The stored set has no column lists, title font or line style. Starting from the current
        // choices carries those over, because set_choices() rewrites the column lists and the font
        // as well; starting from an empty PrintChoices would wipe the lists just filled.
        PrintChoices loaded = choices();
        apply_stored_settings(*stored, loaded);
        set_choices(loaded);
    }
    focus_title();
}

void PrintSettingsWindow::focus_title()
{
    title_->setFocus();
}

// Takes a snapshot without checking anything: number fields stay text as typed, and disabled
// controls are read like enabled ones. The checks are left to assemble_print_job().
PrintChoices PrintSettingsWindow::choices() const
{
    PrintChoices c;
    c.title = title_->text();
    c.title_font = title_font_;
    c.header = header_->text();
    c.footer = footer_->text();
    c.remark = remark_->toPlainText();
    c.paper = paper_->currentIndex();
    c.orientation = portrait_->isChecked() ? 0 : 1;
    // Line styles count from 1: the third button gives 3. With no button checked, the default of
    // PrintChoices stays.
    for (int i = 0; i < 4; ++i) {
        if (line_styles_[i]->isChecked())
            c.line_style = i + 1;
    }
    c.page_number_position = page_number_->currentIndex();
    c.rows_per_page = rows_per_page_->text();
    c.font_size = font_size_->text();
    c.centre_on_page = centre_->isChecked();

    c.print_columns = check_items(print_columns_);
    c.serial_column = serial_->isChecked();
    c.custom_decimals = custom_decimals_->text();
    c.custom_thousands = custom_thousands_->isChecked();

    c.totals = statistics_totals_->isChecked() ? TotalsChoice::Statistics
               : sum_totals_->isChecked()      ? TotalsChoice::Sum
                                               : TotalsChoice::None;
    c.statistics_columns = check_items(statistics_columns_);
    c.statistics_decimals = statistics_decimals_->text();
    c.statistics_thousands = statistics_thousands_->isChecked();
    const std::array<ColourMode, 4> modes{ColourMode::Default, ColourMode::Builtin, ColourMode::CustomRows,
                                          ColourMode::CustomColumns};
    for (int i = 0; i < 4; ++i) {
        if (colour_modes_[i]->isChecked())
            c.colour_mode = modes[i];
    }
    // All six colours are read whatever the mode, so a colour picked for an inactive mode is not
    // lost when the choices are written back.
    for (int i = 0; i < 3; ++i) {
        c.row_colours[i] = row_pickers_[i]->colour();
        c.column_colours[i] = column_pickers_[i]->colour();
    }
    c.save_settings = save_settings_->isChecked();
    return c;
}

void PrintSettingsWindow::set_choices(const PrintChoices& c)
{
    title_->setText(c.title);
    title_font_ = c.title_font;
    header_->setText(c.header);
    footer_->setText(c.footer);
    remark_->setPlainText(c.remark);
    paper_->setCurrentIndex(c.paper);
    (c.orientation == 0 ? portrait_ : landscape_)->setChecked(true);
    // Style 3 checks line_styles_[2]. A value outside 1 to 4 would index past the array, so it
    // leaves the buttons as they are.
    if (c.line_style >= 1 && c.line_style <= 4)
        line_styles_[c.line_style - 1]->setChecked(true);
    page_number_->setCurrentIndex(c.page_number_position);
    rows_per_page_->setText(c.rows_per_page);
    font_size_->setText(c.font_size);
    centre_->setChecked(c.centre_on_page);

    fill_check_list(print_columns_, c.print_columns);
    serial_->setChecked(c.serial_column);
    custom_decimals_->setText(c.custom_decimals);
    custom_thousands_->setChecked(c.custom_thousands);

    (c.totals == TotalsChoice::Statistics ? statistics_totals_
     : c.totals == TotalsChoice::Sum      ? sum_totals_
                                          : no_totals_)
        ->setChecked(true);
    // The totals buttons set above enable or disable this list through their toggled connection;
    // filling it works in either state.
    fill_check_list(statistics_columns_, c.statistics_columns);
    statistics_decimals_->setText(c.statistics_decimals);
    statistics_thousands_->setChecked(c.statistics_thousands);
    for (int i = 0; i < 3; ++i) {
        row_pickers_[i]->set_colour(c.row_colours[i]);
        column_pickers_[i]->set_colour(c.column_colours[i]);
    }
    // Called even if the mode is unchanged, since setChecked() would then emit nothing and the
    // pickers and labels would not be brought into line.
    apply_colour_mode(c.colour_mode);
    save_settings_->setChecked(c.save_settings);
}

// Checking a new button emits toggled(true), which calls this method again with the same mode.
// That inner call finds the button already checked, so the recursion ends there.
void PrintSettingsWindow::apply_colour_mode(ColourMode mode)
{
    const std::array<ColourMode, 4> modes{ColourMode::Default, ColourMode::Builtin, ColourMode::CustomRows,
                                          ColourMode::CustomColumns};
    for (int i = 0; i < 4; ++i)
        colour_modes_[i]->setChecked(modes[i] == mode);
    // At most one of the two is true. CustomRows enables the three row pickers and greys the
    // column labels; Default and Builtin disable all six pickers.
    const bool rows = mode == ColourMode::CustomRows;
    const bool columns = mode == ColourMode::CustomColumns;
    // The picker values stay as they are: a colour chosen earlier is kept for a later switch back.
    for (int i = 0; i < 3; ++i) {
        row_pickers_[i]->setEnabled(rows);
        column_pickers_[i]->setEnabled(columns);
        set_label_colour(row_labels_[i], rows ? normal_label_colour : disabled_label_colour);
        set_label_colour(column_labels_[i], columns ? normal_label_colour : disabled_label_colour);
    }
}

void PrintSettingsWindow::choose_title_font()
{
    FontDialogService* dialog = context_.services.font_dialog;
    if (!dialog)
        return;
    // No chosen font means the dialog was left without a choice, and the former font stays.
    if (const std::optional<ChosenFont> chosen = dialog->choose_font(this, title_font_))
        title_font_ = *chosen;
}

// Also rebuilds the statistics list. With columns A and B, ticking the box lists both there
// unticked, and unticking it empties that list. Ticking single print columns does not come through
// here; the statistics list follows those at the next switch to page 2.
void PrintSettingsWindow::select_all_print_columns(bool ticked)
{
    tick_all(print_columns_, ticked);
    QList<CheckItem> statistics;
    if (ticked) {
        // Custom column names come back with the next rebuild of page 2.
        for (const CheckItem& column : check_items(print_columns_))
            statistics.append({column.text, false});
    }
    fill_check_list(statistics_columns_, statistics);
}

void PrintSettingsWindow::select_all_statistics(bool ticked)
{
    tick_all(statistics_columns_, ticked);
}

// Disabling keeps the ticks and the text, so they are back when 打统计 is chosen again and choices()
// still reports them meanwhile.
void PrintSettingsWindow::enable_statistics(bool enabled)
{
    statistics_columns_->setEnabled(enabled);
    statistics_select_all_->setEnabled(enabled);
    statistics_decimals_->setEnabled(enabled);
}

// Ticks set one by one are not kept: each item takes the state of the select-all box.
void PrintSettingsWindow::refresh_statistics_list()
{
    fill_check_list(statistics_columns_, statistics_items(check_items(print_columns_),
                                                          context_.state.custom_column_store,
                                                          statistics_select_all_->isChecked()));
}

void PrintSettingsWindow::page_changed(int page)
{
    // Only the operator's own switch to page 2 rebuilds the statistics list; the switches of the checks of
    // 打印预览 keep the operator's statistics ticks.
    if (page == 2 && !switching_quietly_)
        refresh_statistics_list();
}

// The flag works because setCurrentIndex() emits currentChanged before it returns, so
// page_changed() runs while the flag is still set.
void PrintSettingsWindow::show_page_quietly(int page)
{
    switching_quietly_ = true;
    tabs_->setCurrentIndex(page);
    switching_quietly_ = false;
}

void PrintSettingsWindow::show_again_on_first_page()
{
    show_page_quietly(0);
    show();
    raise();
    activateWindow();
}

// Measures the list named in the run-wide state, not list_. A result of 0 means the size is not
// known.
double PrintSettingsWindow::list_font_points() const
{
    const ReportList list(context_.state.print_source_list);
    if (!list.is_valid())
        return 0;
    const QFont font = list.font();
    // pointSizeF() is -1 for a font set in pixels.
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font set in pixels: its size in points at the screen's resolution.
    const int dpi = list.view()->logicalDpiY();
    // A 16 pixel font at 96 dpi gives 16 * 72 / 96 = 12 points.
    return font.pixelSize() > 0 && dpi > 0 ? font.pixelSize() * 72.0 / dpi : 0;
}

void PrintSettingsWindow::store_settings(const PrintChoices& c)
{
    // Made anew on each call, so it follows the storage values the state holds at that moment.
    const std::unique_ptr<PrintSettingsStore> store = make_print_settings_store(context_.state);
    if (c.save_settings)
        store->store(settings_to_store(c));
    else
        store->switch_loading_off();
}

void PrintSettingsWindow::print_preview()
{
    // One snapshot serves both the job and the stored settings, so the two cannot differ.
    const PrintChoices c = choices();
    PrintJobSource source;
    source.list = {context_.state.print_source_window, context_.state.print_source_list};
    source.list_font_points = list_font_points();
    // A pointer to the live store, not a copy, so the store must not change while the job is
    // assembled.
    source.custom_columns = &context_.state.custom_column_store;
    const PrintJobOutcome outcome = assemble_print_job(c, source);
    // Comes before the refusal is handled, because that branch returns: the outcome alone decides
    // whether a refused printout still stores its settings.
    if (outcome.stores_settings())
        store_settings(c);
    if (const std::optional<PrintRefusal>& refusal = outcome.refusal) {
        context_.services.messages->show(this, refusal->message, MessageButtons::Ok, MessageIcon::Information,
                                         QStringLiteral("提示"));
        // The page is switched first so that the control is on the visible page when it receives
        // the focus.
        show_page_quietly(refusal->page);
        if (!refusal->focus.isEmpty()) {
            // The refusal names the control by its object name; a name that matches no child
            // leaves the focus where it is.
            if (auto* target = findChild<QWidget*>(refusal->focus))
                target->setFocus();
        }
        return;
    }
    // Reached only without a refusal, and the job is then dereferenced untested, so the assembly
    // has to supply one in that case. With no builder set, nothing further happens.
    if (report_builder_)
        report_builder_(*outcome.job);
}

QStringList PrintSettingsWindow::ticked_print_column_texts() const
{
    QStringList texts;
    for (const CheckItem& column : check_items(print_columns_)) {
        if (column.ticked)
            texts << column.text;
    }
    return texts;
}

// The row is also the index into custom_column_store; -1 means no selection and must be tested
// before use.
int PrintSettingsWindow::selected_custom_row() const
{
    const QList<QTreeWidgetItem*> selected = custom_columns_->selectedItems();
    return selected.isEmpty() ? -1 : custom_columns_->indexOfTopLevelItem(selected.first());
}

// The position arrives in viewport coordinates, so it is mapped from the viewport; mapping from
// the tree itself would be off by its frame and header.
void PrintSettingsWindow::show_custom_column_menu(const QPoint& position)
{
    // A pop-up, never a blocking menu loop: the window and its tests go on while it is open.
    custom_menu_->popup(custom_columns_->viewport()->mapToGlobal(position));
}

void PrintSettingsWindow::add_custom_column()
{
    AddFormulaDialog dialog(
        context_, ticked_print_column_texts(), check_items(print_columns_),
        [this](const QString& name, const QString& formula) {
            // Both additions go at the end, which keeps store index and tree row equal. The
            // statistics list is not touched here and picks the name up at the next switch to page
            // 2.
            append_custom_column(context_.state.custom_column_store, name, formula);
            new QTreeWidgetItem(custom_columns_, {name, formula});
        },
        this);
    dialog.exec();
}

void PrintSettingsWindow::modify_custom_column()
{
    const int row = selected_custom_row();
    if (row < 0)
        return; // nothing selected: nothing opens
    QTreeWidgetItem* item = custom_columns_->topLevelItem(row);
    ModifyFormulaDialog dialog(
        context_, ticked_print_column_texts(), check_items(print_columns_), item->text(0), item->text(1),
        [this, row](const QString& name, const QString& formula) {
            // A replacement the store turns down leaves the tree unchanged as well, so the two
            // stay in step.
            if (!replace_custom_column(context_.state.custom_column_store, row, name, formula))
                return;
            QTreeWidgetItem* changed = custom_columns_->topLevelItem(row);
            changed->setText(0, name);
            changed->setText(1, formula);
            refresh_statistics_list();
        },
        this);
    dialog.exec();
}

void PrintSettingsWindow::delete_custom_column()
{
    const int row = selected_custom_row();
    if (row < 0) {
        context_.services.messages->show(this, QStringLiteral("没有选择任何要删除的列名！"), MessageButtons::Ok,
                                         MessageIcon::Information, QStringLiteral("提示"));
        return;
    }
    // Copied before anything is removed, since the tree item that holds the text is deleted at the
    // end.
    const QString name = custom_columns_->topLevelItem(row)->text(0);
    // Only the first item with exactly this name goes, so the other statistics ticks survive,
    // which a full refresh would not allow.
    const QList<QListWidgetItem*> statistics = statistics_columns_->findItems(name, Qt::MatchExactly);
    if (!statistics.isEmpty())
        delete statistics.first();
    remove_custom_column(context_.state.custom_column_store, row);
    // takeTopLevelItem() hands the item over to the caller, hence the delete. The same row number
    // is used for store and tree, so both must still hold the column when this step begins.
    delete custom_columns_->takeTopLevelItem(row);
}

// Spontaneous hide events come from the window system, for instance on minimising, and must not
// close this window. The event is passed on in every case, so the list's window still handles its
// own hiding.
bool PrintSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The list's window was closed or hidden (a modal window ends its run by hiding): close with it.
    if (watched == list_window_ && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return QWidget::eventFilter(watched, event);
}
