#include "app/main_window.h"

#include "app/app_context.h"
#include "platform/message_box.h"

#include <QGuiApplication>
#include <QScreen>

MainWindow::MainWindow(AppContext& context, QWidget* parent) : QMainWindow(parent), context_(context)
{
    setWindowTitle(QStringLiteral("Velmora"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        setGeometry(0, 0, area.width(), area.height() - 30);
    }
    if (!context_.shared_connection.open(context_.paths.database_file(), context_.database_password))
        context_.services.messages->show(this, QStringLiteral("连接失败"));
}
