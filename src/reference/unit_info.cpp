/*
 * Reads the collecting unit's row, copies it into the run-wide state and sends the user to the
 * dialog while details are missing. load_unit_info drives the rest and lets its own handle live
 * just long enough for one query.
 */
#include "reference/unit_info.h"

#include "core/app_context.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "store/database.h"

bool unit_info_complete(const UnitInfo& info)
{
    return gbk_byte_count(info.name) >= 4 && !info.head_phone.isEmpty() && !info.office_phone.isEmpty();
}

std::optional<UnitInfo> read_unit_info(Database& database)
{
    const auto rows = database.query(QStringLiteral("SELECT * FROM 单位信息 WHERE ID = 1"));
    if (!rows)
        return std::nullopt;
    // With no row every value reads as "".
    return UnitInfo{rows->text(0, QStringLiteral("单位名称")), rows->text(0, QStringLiteral("负责人电话")),
                    rows->text(0, QStringLiteral("办公电话"))};
}

bool CollectingUnitLauncher::open(QWidget* parent)
{
    if (!runner_ || open_)
        return false;
    // Set before the call because the dialog runs inside it, and a nested open() must find the
    // flag up.
    open_ = true;
    runner_(parent);
    open_ = false;
    return true;
}

bool load_unit_info(AppContext& context, QWidget* parent, CollectingUnitLauncher* launcher)
{
    MessageBoxService& messages = *context.services.messages;
    Database database;
    // A failed open shows through the failing query.
    context.open_window_database(database);
    std::optional<UnitInfo> info = read_unit_info(database);
    database.close();
    if (!info) {
        messages.show(parent, QStringLiteral("查询单位信息数据库失败！"));
        // The empty values blank the state instead of leaving old ones there, and they fail the
        // completeness test, so a failed query also leads to the second message.
        info = UnitInfo{};
    }
    context.state.unit_name = info->name;
    context.state.unit_head_phone = info->head_phone;
    context.state.unit_office_phone = info->office_phone;
    if (unit_info_complete(*info))
        return true;
    messages.show(parent, QStringLiteral("单位基本信息未设置完整，请设置！"));
    if (launcher)
        launcher->open(parent);
    return false;
}
