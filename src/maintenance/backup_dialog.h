#pragma once

#include <QDialog>

class QLineEdit;
struct AppContext;

// 备份数据: packs the data folder into an archive in a folder the operator chooses. While a backup runs
// the dialog's buttons and its close box do nothing.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupDialog(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* folder_box() const { return folder_box_; }
    bool busy() const { return busy_; }

public slots:
    void browse();       // 浏览
    void start_backup(); // 备 份
    void leave();        // 关 闭
    void reject() override;

private:
    AppContext& context_;
    QLineEdit* folder_box_ = nullptr;
    bool busy_ = false;
};
