#pragma once

#include "maintenance/archive_dialog.h"

// 备份数据: packs the data folder into an archive in a folder the operator chooses.
class BackupDialog : public ArchiveDialog {
    Q_OBJECT
public:
    explicit BackupDialog(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* folder_box() const { return path_box(); }

protected:
    QString ask_path() override;
    bool run(const QString& target_folder) override;
};
