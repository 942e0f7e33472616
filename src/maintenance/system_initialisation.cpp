#include "maintenance/system_initialisation.h"

#include "core/app_context.h"
#include "platform/message_box.h"

bool initialise_system(AppContext& context, QWidget* parent)
{
    MessageBoxService& messages = *context.services.messages;
    if (messages.show(parent, QStringLiteral("系统初始化将删除所有税票打印及税票管理内容，是否继续？"),
                      MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return false;
    Database& db = context.shared_connection;
    // Without a connection there is no transaction to begin; the first step's failure is reported.
    if (!db.is_open() || !db.begin()) {
        messages.show(parent, QStringLiteral("清除完税证打印内容失败!"));
        return false;
    }
    if (!db.execute(QStringLiteral("DELETE FROM 通用完税证_二手车"))) {
        db.rollback();
        messages.show(parent, QStringLiteral("清除完税证打印内容失败!"));
        return false;
    }
    if (!db.execute(QStringLiteral("DELETE FROM 票证管理表"))) {
        db.rollback();
        messages.show(parent, QStringLiteral("清除税票领用失败!"));
        return false;
    }
    // A failed COMMIT has rolled back: both tables keep their rows, so it is reported as the failure of
    // the whole initialisation.
    if (!db.commit()) {
        messages.show(parent, QStringLiteral("清除完税证打印内容失败!"));
        return false;
    }
    messages.show(parent, QStringLiteral("初绐化完成!"));
    return true;
}
