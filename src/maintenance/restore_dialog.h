#pragma once

#include "maintenance/archive_dialog.h"

// 恢复数据: replaces the data folder's files by those of a backup archive. restored() tells the opener
// that the database was replaced, so the operator has to log in again.
class RestoreDialog : public ArchiveDialog {
    Q_OBJECT
public:
    explicit RestoreDialog(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* archive_box() const { return path_box(); }
    bool restored() const { return restored_; }

protected:
    QString ask_path() override;
    bool run(const QString& archive_file) override;

private:
    bool restored_ = false;
};
