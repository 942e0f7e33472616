#pragma once

#include <QPointer>
#include <QWidget>

struct AppContext;
class QAbstractItemView;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

// The window of a list export: the target file, the columns to export and the options, then 导出 and
// 取消, with a progress bar while the export runs. A top-level window without caption, parented to the
// window that holds the list, so it stays usable while that (modal) window runs and closes with it; it
// deletes itself when closed. Controls carry their names as objectName.
class ListExportWindow : public QWidget {
    Q_OBJECT

public:
    ListExportWindow(AppContext& context, QAbstractItemView* list, QWidget* list_window);
    ~ListExportWindow() override;

    // Fills the column list from the list's titles, every item ticked, and puts `target` in the path box.
    void prepare(const QString& target);

    // Runs the export with the current choices: the target from 保存路径编辑框 (".xlsx" appended unless the
    // name ends in it), the ticked columns, the options. Refuses an empty path ("请输入导出文件的保存路径！"),
    // a folder ("导出失败，不能写入文件：" + path) and an existing file the operator does not want replaced;
    // these leave the window idle. Otherwise the window ends closed, and both run flags are cleared.
    void export_list_to_excel();

    bool is_exporting() const;
    QAbstractItemView* source_list() const { return list_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose_target();
    void tick_all_toggled(bool ticked);
    void cancel_clicked();
    void show_progress_layout();

    AppContext& context_;
    QPointer<QAbstractItemView> list_;
    QPointer<QWidget> list_window_;
    bool running_ = false;

    QLineEdit* path_edit_ = nullptr;
    QPushButton* choose_button_ = nullptr;
    QListWidget* column_list_ = nullptr;
    QGroupBox* options_group_ = nullptr;
    QCheckBox* wrap_box_ = nullptr;
    QCheckBox* selected_only_box_ = nullptr;
    QCheckBox* shrink_box_ = nullptr;
    QCheckBox* centre_box_ = nullptr;
    QCheckBox* tick_all_box_ = nullptr;
    QCheckBox* open_when_done_box_ = nullptr;
    QGroupBox* button_group_ = nullptr;
    QPushButton* export_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QGroupBox* progress_group_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
};

// Caption and filter of the export's save dialog.
inline const QString list_export_dialog_caption = QStringLiteral("导出列表资料文件到");
inline const QString list_export_dialog_filter = QStringLiteral("Excel文件 (*.xlsx)");
