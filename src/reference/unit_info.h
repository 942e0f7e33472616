#pragma once

#include <QString>

#include <functional>
#include <optional>

class Database;
class QWidget;
struct AppContext;

// The collecting unit's values that the program keeps at hand.
struct UnitInfo {
    QString name;          // 单位名称
    QString head_phone;    // 负责人电话
    QString office_phone;  // 办公电话
};

// The details are complete when the name is at least 4 GBK bytes long (two Chinese characters) and
// neither phone is empty.
bool unit_info_complete(const UnitInfo& info);

// Reads the row ID = 1 of 单位信息; an empty UnitInfo when the table has no such row, no value when the
// query fails.
std::optional<UnitInfo> read_unit_info(Database& database);

// Runs the collecting-unit dialog modally, at most one at a time: while it runs, a further request (for
// instance from load_unit_info run by the dialog's own save) opens nothing.
class CollectingUnitLauncher {
public:
    using Runner = std::function<void(QWidget* parent)>;

    // An empty runner stands for a program without the dialog: nothing opens.
    explicit CollectingUnitLauncher(Runner runner = {}) : runner_(std::move(runner)) {}

    bool available() const { return bool(runner_); }
    bool is_open() const { return open_; }
    // Runs the dialog unless it is missing or already open; answers whether it ran.
    bool open(QWidget* parent);

private:
    Runner runner_;
    bool open_ = false;
};

// Reloads unit_name and the two phones into the run-wide state through a database handle of its own
// and, when the details are incomplete, says so and opens the collecting-unit dialog through the
// launcher (when there is one). The status bar is not touched. Answers whether the details are complete.
bool load_unit_info(AppContext& context, QWidget* parent, CollectingUnitLauncher* launcher = nullptr);
