#pragma once

#include <QDialog>
#include <QStyle>

class QLineEdit;
struct AppContext;

// The frame that the backup and the restore dialogs share: a picture, an instruction, a box for a path
// with 浏览, a start button and 关 闭. While the work runs (its folder copies let pending events through)
// the buttons, Esc and the close box do nothing.
class ArchiveDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* path_box() const { return path_box_; }
    bool busy() const { return busy_; }

public slots:
    void browse(); // 浏览
    void start();  // 备 份 / 恢  复
    void leave();  // 关 闭
    void reject() override;

protected:
    struct Texts {
        QString title;
        QStyle::StandardPixmap picture;
        QString instruction;
        QString box_name;      // objectName of the path box, and its label without the "："
        QString start_caption;
        QString empty_message; // the path box is empty
        QString success;
        QString failure;
    };
    ArchiveDialog(AppContext& context, const Texts& texts, QWidget* parent);

    // Asks for a path with the platform's dialog; empty when cancelled.
    virtual QString ask_path() = 0;
    // Runs the work on the path (without blanks around it); true on success.
    virtual bool run(const QString& path) = 0;

    AppContext& context_;

private:
    Texts texts_;
    QLineEdit* path_box_ = nullptr;
    bool busy_ = false;
};
