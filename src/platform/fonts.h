#pragma once

#include <QFont>
#include <QStringList>
#include <QString>

// Maps the Windows font names the forms use (宋体, 仿宋_GB2312, 华文彩云) onto installed CJK families.
QString mapped_font_family(const QString& windows_name);
QFont mapped_font(const QString& windows_name, int point_size = -1, bool bold = false);
