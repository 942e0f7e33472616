#pragma once

// The voucher list of the certificate form (表格2): row 0 holds the heading "凭证号", rows 1 to n the
// distinct stored voucher numbers in ascending order. The list is read on demand, as Qt's models of
// large query results are: rowCount() counts the rows read so far, canFetchMore() tells whether more are
// stored, and fetchMore() reads the next few from the index on the voucher number. Opening the form or
// saving a certificate therefore costs the same whatever the history's size; a reader that wants the
// whole list fetches until canFetchMore() is false.

#include <QAbstractTableModel>
#include <QVector>

class Database;

class VoucherListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Vouchers read per fetch.
    static constexpr int default_chunk = 256;

    explicit VoucherListModel(QObject* parent = nullptr, int chunk = default_chunk);

    // Empties the list down to its heading; it is read again, on demand, from `database` (none, or a
    // closed handle: no voucher is listed).
    void reload(Database* database);
    // Certificates were stored with numbers above every stored one (a save of a new voucher): a list
    // read to its end reads on from its last number at once, so the new rows follow it; a list not read
    // to its end reaches them when it is read further.
    void extend();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    Database* database_ = nullptr;
    int chunk_;
    QVector<int> vouchers_; // read so far, ascending
    bool complete_ = true;  // every stored voucher has been read
};
