#pragma once

#include "reference/collecting_unit.h"

#include <QDialog>

#include <memory>

class CollectingUnitLauncher;
class QLineEdit;
class QPushButton;
struct AppContext;

// Edits the collecting unit's name (the one value shown) and writes it back with the nine other values of
// the row unchanged. On opening it adds the column 主管税务机关 to an older 单位信息 through a handle of
// its own. After a save it reloads the unit's details with load_unit_info and closes, unless those are
// still incomplete: the dialog that load_unit_info asks for is this one, so it stays open.
class CollectingUnitDialog : public QDialog {
    Q_OBJECT
public:
    // `launcher` is the one that runs this dialog (it keeps load_unit_info from opening a second one).
    CollectingUnitDialog(AppContext& context, CollectingUnitLauncher* launcher, QWidget* parent = nullptr);
    ~CollectingUnitDialog() override;

    QLineEdit* name_edit() const { return name_edit_; }
    // The values as the dialog holds them; the name from the edit box.
    CollectingUnit unit() const;

public slots:
    void save();

private:
    AppContext& context_;
    CollectingUnitLauncher* launcher_;
    std::unique_ptr<Database> database_;  // the window's own handle
    CollectingUnit unit_;
    bool has_authority_column_ = false;
    QLineEdit* name_edit_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QPushButton* close_button_ = nullptr;
};
