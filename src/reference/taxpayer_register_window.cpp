/*
 * Runs the register dialog: it connects the widgets made by build(), fills the list from the store
 * and keeps list, edit boxes and record number in step. Selecting a row copies it into the boxes;
 * saving sends the boxes through save_taxpayer() and then patches the one affected row instead of
 * reloading. The record number box links the two, because its text names the row an update goes
 * to. In pick mode a chosen row is kept in pick_ and the dialog closes, and closing ends that
 * mode.
 */
#include "reference/taxpayer_register_window.h"

#include "core/app_context.h"
#include "listkit/list_export.h"
#include "listkit/list_sort.h"
#include "listkit/print_settings.h"
#include "reference/optional_date_edit.h"
#include "reference/taxpayer_columns.h"
#include "reference/taxpayer_register_rules.h"
#include "store/database.h"
#include "widgets/report_list_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// 18 blanks, then the name of the list shown.
const QString frequent_status = QString(18, u' ') + QStringLiteral("------常用纳税人");
const QString all_status = QString(18, u' ') + QStringLiteral("------全部纳税人");

} // namespace

// The order matters: build() creates the widgets that the connects dereference, the connections
// are opened before the table is upgraded, and the upgrade comes before the first load, whose
// query already filters on a column of that table.
TaxpayerRegisterWindow::TaxpayerRegisterWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), window_database_(std::make_unique<Database>()),
      own_connection_(std::make_unique<Database>())
{
    setObjectName(QStringLiteral("TaxpayerRegisterWindow"));
    setWindowTitle(QStringLiteral("常用纳税单位"));
    setModal(true);
    build();
    setFixedSize(779, 598);

    connect(pick_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::confirm_pick);
    connect(frequent_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::load_frequent_list);
    connect(all_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::load_all_list);
    connect(add_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::prepare_new_entry);
    connect(save_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::save);
    connect(delete_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::delete_selected);
    connect(search_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::search);
    connect(keyword_edit_, &QLineEdit::returnPressed, this, &TaxpayerRegisterWindow::search_by_enter);
    connect(print_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::print_list);
    connect(export_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::export_list);
    connect(frequent_flags_button_, &QPushButton::clicked, this, &TaxpayerRegisterWindow::open_frequent_taxpayers);
    connect(exit_button_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &TaxpayerRegisterWindow::copy_selected_row);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &TaxpayerRegisterWindow::double_click_pick);

    // Without an opener there is no window to show, so the button is greyed out; the slot tests
    // the opener again because it is public.
    frequent_flags_button_->setEnabled(bool(context_.openers.frequent_taxpayers));

    // Failed opens show through the failing queries.
    context_.open_window_database(*window_database_);
    context_.open_window_database(*own_connection_);
    upgrade_taxpayer_table(*own_connection_);
    load_frequent_list();
    // Comes last so that the dialog starts with a blank taxpayer, code and name enabled and a
    // proposed number.
    prepare_new_entry();
}

// Defined here because the unique_ptr members need the complete Database type to destroy it, and
// the header only declares that class.
TaxpayerRegisterWindow::~TaxpayerRegisterWindow() = default;

// Takes the texts as typed. Trimming the code and converting numbers are left to the save rules
// and the store, so the list row made from this entry can differ from the stored values.
TaxpayerEntry TaxpayerRegisterWindow::entry() const
{
    TaxpayerEntry entry;
    entry.code = code_edit_->text();
    entry.name = name_edit_->text();
    entry.registration_type = registration_combo_->currentText();
    entry.address = address_edit_->text();
    entry.house_number = house_number_edit_->text();
    entry.house_location = house_location_edit_->text();
    entry.house_structure = house_structure_edit_->text();
    entry.area = area_edit_->text();
    entry.lessor = lessor_edit_->text();
    entry.lessee = lessee_edit_->text();
    entry.house_nature = house_nature_edit_->text();
    entry.registered = registered_edit_->value();
    entry.valid_from = valid_from_edit_->value();
    entry.valid_to = valid_to_edit_->value();
    entry.phone = phone_edit_->text();
    entry.shop = shop_edit_->text();
    entry.rent = rent_edit_->text();
    entry.property_value = property_value_edit_->text();
    entry.turnover = turnover_edit_->text();
    return entry;
}

// Leaves the record number alone, as it is no part of the entry; a caller that shows a stored row
// has to set it as well, or a later save would aim at another row.
void TaxpayerRegisterWindow::set_entry(const TaxpayerEntry& entry)
{
    code_edit_->setText(entry.code);
    name_edit_->setText(entry.name);
    // Sets the text and not an index, so a type that is missing from the drop-down is still shown.
    registration_combo_->setEditText(entry.registration_type);
    address_edit_->setText(entry.address);
    house_number_edit_->setText(entry.house_number);
    house_location_edit_->setText(entry.house_location);
    house_structure_edit_->setText(entry.house_structure);
    area_edit_->setText(entry.area);
    lessor_edit_->setText(entry.lessor);
    lessee_edit_->setText(entry.lessee);
    house_nature_edit_->setText(entry.house_nature);
    registered_edit_->set_value(entry.registered);
    valid_from_edit_->set_value(entry.valid_from);
    valid_to_edit_->set_value(entry.valid_to);
    phone_edit_->setText(entry.phone);
    shop_edit_->setText(entry.shop);
    rent_edit_->setText(entry.rent);
    property_value_edit_->setText(entry.property_value);
    turnover_edit_->setText(entry.turnover);
}

void TaxpayerRegisterWindow::show_message(const QString& text, MessageIcon icon, const QString& title)
{
    context_.services.messages->show(this, text, MessageButtons::Ok, icon, title);
}

void TaxpayerRegisterWindow::load_frequent_list()
{
    load_list(TaxpayerListKind::Frequent);
}

void TaxpayerRegisterWindow::load_all_list()
{
    load_list(TaxpayerListKind::All);
}

void TaxpayerRegisterWindow::load_list(TaxpayerListKind kind)
{
    // Emptied before the query, so a failed load leaves an empty list under the message, while the
    // status label still names the list loaded before.
    list_->clear_rows();
    const std::optional<ResultSet> rows = load_taxpayers(*window_database_, kind);
    if (!rows) {
        show_message(QStringLiteral("查询客户库失败！"));
    } else {
        status_label_->setText(kind == TaxpayerListKind::Frequent ? frequent_status : all_status);
        show_rows(*rows);
    }
    sort_list();
    keyword_edit_->setFocus();
}

void TaxpayerRegisterWindow::show_rows(const ResultSet& rows)
{
    QVector<QStringList> cells;
    cells.reserve(rows.row_count());
    for (int row = 0; row < rows.row_count(); ++row)
        cells.append(taxpayer_list_row(rows, row));
    list_->set_rows(cells);
}

void TaxpayerRegisterWindow::sort_list()
{
    // Sorted by the code whenever a load or a search leaves at least one row.
    if (list_->row_count() > 0)
        sort_report_list(list_, taxpayer_list::code);
}

void TaxpayerRegisterWindow::prepare_new_entry()
{
    // The house details and the dates keep what they show.
    for (QLineEdit* box : {code_edit_, name_edit_, address_edit_, phone_edit_, shop_edit_, rent_edit_,
                           property_value_edit_, record_number_edit_, turnover_edit_})
        box->clear();
    registration_combo_->setEditText(QString());
    code_edit_->setEnabled(true);
    name_edit_->setEnabled(true);
    // A proposal for display. An insert does not use it, and save() replaces it with the key the
    // row really got.
    record_number_edit_->setText(QString::number(proposed_record_number(*own_connection_)));
}

// Runs on each change of the selection, including its loss.
void TaxpayerRegisterWindow::copy_selected_row()
{
    const int row = list_->current_row();
    // A row can be current without being selected. Returning here keeps the boxes as they are when
    // the selection is cleared.
    if (row < 0 || !list_->row_item(row)->isSelected())
        return;
    const QStringList cells = list_->row_texts(row);
    set_entry(entry_from_list_row(cells));
    // save() later reads this ID back to find the row to update.
    record_number_edit_->setText(cells.value(taxpayer_list::id));
    // A stored taxpayer's code and name cannot be edited; 添 加 enables them again.
    code_edit_->setEnabled(false);
    name_edit_->setEnabled(false);
}

// Compares the IDs as text, which fits because callers pass the plain decimal form. The result is
// -1 when the row is not listed, for instance after a search that left it out.
int TaxpayerRegisterWindow::row_with_id(const QString& id) const
{
    for (int row = 0; row < list_->row_count(); ++row) {
        if (list_->cell_text(row, taxpayer_list::id) == id)
            return row;
    }
    return -1;
}

void TaxpayerRegisterWindow::save()
{
    // Read once, so the stored values and the list row come from the same texts even though a
    // message is shown in between.
    const TaxpayerEntry boxes = entry();
    const TaxpayerSaveOutcome outcome =
        save_taxpayer(*own_connection_, *window_database_, boxes, record_number_edit_->text());
    show_message(outcome.message.text, outcome.message.icon, outcome.message.title);
    const QString id = QString::number(outcome.id);
    if (outcome.kind == TaxpayerSaveOutcome::Inserted) {
        // The new row is appended, not sorted into place; it carries the insert's own key.
        list_->append_row(new_list_row(boxes, id));
        // With the real key in the box, a second save of the same code finds it registered and
        // updates this row instead of failing on the proposed number.
        record_number_edit_->setText(id);
    } else if (outcome.kind == TaxpayerSaveOutcome::Updated) {
        // The update has already been stored; if the row is not in the current list, there is
        // simply nothing to redraw.
        const int row = row_with_id(id);
        if (row >= 0)
            list_->set_row_texts(row, updated_list_row(list_->row_texts(row), boxes));
    }
}

// Searches the whole table, also while the frequent list is shown. Unlike load_list(), it does not
// empty the list first, so a failed search leaves the old rows standing.
void TaxpayerRegisterWindow::search()
{
    const std::optional<ResultSet> rows =
        search_taxpayers(*window_database_, field_combo_->currentText(), keyword_edit_->text());
    if (!rows) {
        show_message(QStringLiteral("查询客户库失败！"));
        return;
    }
    show_rows(*rows);
    sort_list();
}

void TaxpayerRegisterWindow::search_by_enter()
{
    search();
    sort_list();
    // A changed selection triggers copy_selected_row(), so Enter also brings the first match into
    // the edit boxes. After a failed search this is the first of the old rows.
    list_->select_row(0);
    list_->setFocus();
}

void TaxpayerRegisterWindow::delete_selected()
{
    const QList<int> selected = list_->selected_rows();
    // Without a selection, row is -1 and name and ID go out empty; the delete then cannot succeed,
    // so the row removal below never sees -1.
    const int row = selected.isEmpty() ? -1 : selected.first();
    const QString name = row >= 0 ? list_->cell_text(row, taxpayer_list::name) : QString();
    const QString id = row >= 0 ? list_->cell_text(row, taxpayer_list::id) : QString();
    MessageBoxService& messages = *context_.services.messages;
    const TaxpayerDeleteOutcome outcome =
        delete_selected_taxpayer(context_.shared_connection, *window_database_, name, id, [&] {
            return messages.show(this, delete_question(), MessageButtons::YesNo) == MessageAnswer::Yes;
        });
    // An empty text means the operator answered No, which needs no message.
    if (!outcome.message.text.isEmpty())
        show_message(outcome.message.text, outcome.message.icon, outcome.message.title);
    // The edit boxes keep their texts, and no other row becomes the selected one in its place.
    if (outcome.deleted) {
        // Removing the item can move the selection to a neighbour. With the list's signals
        // blocked, copy_selected_row() does not run and overwrite the boxes; the blocker ends with
        // this scope.
        const QSignalBlocker blocker(list_);
        // takeTopLevelItem() hands over ownership of the item, so it has to be deleted here.
        delete list_->takeTopLevelItem(row);
        list_->clearSelection();
        list_->setCurrentItem(nullptr);
    }
}

void TaxpayerRegisterWindow::take_pick()
{
    // value(0, -1) yields -1 for an empty selection, where first() would not be allowed.
    const int row = list_->selected_rows().value(0, -1);
    if (row < 0)
        return;
    // Filled before accept(), so the caller finds the pick as soon as the dialog returns. The
    // order is registration type, code, name, address.
    pick_ = TaxpayerPick{list_->cell_text(row, taxpayer_list::registration_type),
                         list_->cell_text(row, taxpayer_list::code), list_->cell_text(row, taxpayer_list::name),
                         list_->cell_text(row, taxpayer_list::address)};
    context_.state.taxpayer_pick_mode = false;
    accept();
}

// The selection is tested before the mode, so the reminder also appears when no pick is pending;
// with a row selected outside pick mode, the button does nothing.
void TaxpayerRegisterWindow::confirm_pick()
{
    if (list_->selected_rows().isEmpty()) {
        show_message(QStringLiteral("请先选择纳税人！"));
        return;
    }
    if (context_.state.taxpayer_pick_mode)
        take_pick();
}

void TaxpayerRegisterWindow::double_click_pick()
{
    if (context_.state.taxpayer_pick_mode)
        take_pick();
}

void TaxpayerRegisterWindow::print_list()
{
    // The print settings window reads the list again when it builds the report.
    open_print_settings(context_, this, list_);
}

void TaxpayerRegisterWindow::export_list()
{
    open_list_export(context_, this, list_);
}

void TaxpayerRegisterWindow::open_frequent_taxpayers()
{
    // The list is not reloaded afterwards: the new flags show at the next load.
    if (context_.openers.frequent_taxpayers)
        context_.openers.frequent_taxpayers(this);
}

void TaxpayerRegisterWindow::refill_registration_types()
{
    const std::optional<QStringList> types = registration_types_in_use(*window_database_);
    if (!types) {
        show_message(QStringLiteral("你可能没有设置好注册类型库信息！"));
        return;
    }
    // Must be read before clear(), which empties the edit line. Adding entries to an empty combo
    // box then selects the first one: with "X" typed and types A and B, the line would show A
    // until setEditText() restores "X".
    const QString typed = registration_combo_->currentText();
    registration_combo_->clear();
    registration_combo_->addItems(*types);
    registration_combo_->setEditText(typed);
}

void TaxpayerRegisterWindow::done(int result)
{
    // No pick is pending once the register has closed, whichever way it closed.
    context_.state.taxpayer_pick_mode = false;
    // Called last because it ends the dialog and emits its finished signals; code that reacts to
    // them already sees the mode cleared.
    QDialog::done(result);
}
