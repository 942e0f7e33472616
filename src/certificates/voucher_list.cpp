/*
 * Feeds stored voucher numbers to a view in chunks, each read continuing after the last number
 * held. reload() only empties the list; rows arrive through fetchMore(), which complete_ blocks at
 * the end until extend() or reload() clears it.
 */
#include "certificates/voucher_list.h"

#include "certificates/certificate_queries.h"
#include "store/database.h"

// With a chunk of 0 no read would count as short, so complete_ would never be set.
VoucherListModel::VoucherListModel(QObject* parent, int chunk) : QAbstractTableModel(parent), chunk_(qMax(1, chunk))
{
}

void VoucherListModel::reload(Database* database)
{
    beginResetModel();
    database_ = database;
    vouchers_.clear();
    complete_ = !database_ || !database_->is_open();
    endResetModel();
}

void VoucherListModel::extend()
{
    if (!complete_ || !database_ || !database_->is_open())
        return;
    // Must come first: fetchMore() returns at once while complete_ is true.
    complete_ = false;
    fetchMore(QModelIndex());
}

int VoucherListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(vouchers_.size()) + 1;
}

int VoucherListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant VoucherListModel::data(const QModelIndex& index, int role) const
{
    // Row size() is valid because of the heading: with 3 vouchers, row 3 shows at(2).
    if (!index.isValid() || index.column() != 0 || index.row() > vouchers_.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    if (index.row() == 0)
        return QStringLiteral("凭证号");
    return QString::number(vouchers_.at(index.row() - 1));
}

bool VoucherListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !complete_;
}

void VoucherListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const std::optional<int> after = vouchers_.isEmpty() ? std::nullopt : std::optional<int>(vouchers_.last());
    // With 512 vouchers and chunks of 256, a third, empty read ends the list.
    const auto read = read_voucher_numbers(*database_, after, chunk_);
    // A failed read leaves the list as it is, and as read to its end: no view asks again and again.
    if (!read || read->size() < chunk_)
        complete_ = true;
    if (!read || read->isEmpty())
        return;
    // With 256 held, the next 256 become rows 257 to 512.
    const int first = int(vouchers_.size()) + 1;
    beginInsertRows(QModelIndex(), first, first + int(read->size()) - 1);
    vouchers_.append(*read);
    endInsertRows();
}
