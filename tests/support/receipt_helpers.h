#pragma once

// Helpers for the tests of the receipt stock windows: rows of the stock written straight into the
// database, and actions run on a modal window as soon as it is open.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Database;

// One row of 票证管理表; an empty date, taxpayer or amount is stored as NULL.
struct StockRowValues {
    QString number;
    QString state = QStringLiteral("未使用");
    QString bought_date = QStringLiteral("2026-12-01");
    QString category = QStringLiteral("01");
    QString category_name = QStringLiteral("通用完税证");
    QString used_date;
    QString taxpayer_name;
    QString amount;
    QString remark;
};

// Inserts the row; false when the insert fails.
bool insert_stock_row(Database& database, const StockRowValues& row);

// 发票号码 of every stock row in ID order.
QStringList stock_numbers(Database& database);

// Every column of the stock row with this number but its ID, "|"-joined, a NULL shown as "<null>";
// "<none>" when the stock has no such row.
QString stock_row_text(Database& database, const QString& number);

// Runs `act` on the next modal window of type T once it is the active modal window (checked every few
// milliseconds for up to `timeout_ms`). A window still open after `act` is left to the test.
template <typename T>
void on_next_modal(std::function<void(T&)> act, int timeout_ms = 5000)
{
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, waited, act, timeout_ms] {
        *waited += 5;
        if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*window);
            return;
        }
        if (*waited >= timeout_ms) {
            timer->stop();
            timer->deleteLater();
            qWarning("no modal window of the expected type opened");
        }
    });
    timer->start(5);
}

// Closes every modal window still open after a while, so that a test never waits forever.
class ModalCloser {
public:
    explicit ModalCloser(int milliseconds);

private:
    QTimer timer_;
};
