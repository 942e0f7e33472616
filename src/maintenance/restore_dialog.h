#pragma once

#include <QDialog>

class QLineEdit;
struct AppContext;

// 恢复数据: replaces the data folder's files by those of a backup archive. While a restore runs the
// dialog's buttons and its close box do nothing. restored() tells the opener that the database was
// replaced, so the operator has to log in again.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreDialog(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* archive_box() const { return archive_box_; }
    bool busy() const { return busy_; }
    bool restored() const { return restored_; }

public slots:
    void browse();        // 浏览
    void start_restore(); // 恢  复
    void leave();         // 关 闭
    void reject() override;

private:
    AppContext& context_;
    QLineEdit* archive_box_ = nullptr;
    bool busy_ = false;
    bool restored_ = false;
};
