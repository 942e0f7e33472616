#include "platform/shell.h"

#include <QDesktopServices>
#include <QUrl>

bool QtShellService::open_document(const QString& path)
{
    // The path becomes a file URL; it is never part of a command line.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
