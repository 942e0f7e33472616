#pragma once

#include <QFrame>
#include <QList>
#include <QMap>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QToolButton;

// The graphic navigation of the main window (图片框1): a banner with the product name, the version and a
// close button, five navigation labels on the left and the page control 高级选择夹 with four pages of
// picture buttons. Pressing a label highlights it (bold, red) and shows its page; 退出系统 only reports
// the press. The page control has no tabs of its own: the shown page changes only through the labels, so
// the highlighted label always names it. The buttons are found by their captions; the main window
// connects them to its functions.
class NavigationPanel : public QFrame {
    Q_OBJECT
public:
    // The navigation labels from top to bottom.
    enum Label { BasicSettingsLabel, BusinessLabel, MaintenanceLabel, HelpLabel, ExitLabel };
    // The pages of 高级选择夹 in their order.
    enum Page { SettingsPage, AccountsPage, MaintenancePage, HelpPage };

    static constexpr int panel_width = 700;
    static constexpr int panel_height = 520;

    explicit NavigationPanel(QWidget* parent = nullptr);

    QLabel* label(Label which) const { return labels_.value(which); }
    QStackedWidget* pages() const { return pages_; }
    // The name of a page ("设置", "账务", "维护", "帮助").
    static QString page_title(Page page);
    QLabel* version_label() const { return version_label_; }
    QAbstractButton* close_button() const;
    // The picture button with this caption on one of the pages; nullptr when there is none.
    QAbstractButton* page_button(const QString& caption) const { return page_buttons_.value(caption); }
    QList<QAbstractButton*> page_buttons() const { return page_buttons_.values(); }

    // Every label back to normal, then the one given highlighted; -1 when none is.
    void highlight(Label which);
    int highlighted_label() const { return highlighted_; }
    // What pressing a label does: highlight it, then show its page or, for 退出系统, report the press.
    void press(Label which);

signals:
    void exit_label_pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* make_page(const QList<QStringList>& rows);

    QList<QLabel*> labels_;
    QStackedWidget* pages_ = nullptr;
    QLabel* version_label_ = nullptr;
    QToolButton* close_button_ = nullptr;
    QMap<QString, QAbstractButton*> page_buttons_;
    int highlighted_ = -1;
};
