#include "platform/fonts.h"

QString mapped_font_family(const QString& windows_name)
{
    // Naming the SC variant keeps Qt from choosing the Japanese glyphs of the same family.
    if (windows_name == u"宋体" || windows_name == u"仿宋_GB2312" || windows_name == u"仿宋")
        return QStringLiteral("Noto Serif CJK SC");
    // 华文彩云 is a decorative face of round, outlined strokes: the rounded Quicksand (Debian package
    // fonts-quicksand) stands in for it in the banner's Latin name; CJK characters fall back to the sans.
    if (windows_name == u"华文彩云")
        return QStringLiteral("Quicksand");
    if (windows_name == u"黑体")
        return QStringLiteral("Noto Sans CJK SC");
    return windows_name;
}

QFont mapped_font(const QString& windows_name, int point_size, bool bold)
{
    QFont font(mapped_font_family(windows_name));
    font.setFamilies(QStringList{mapped_font_family(windows_name), QStringLiteral("Noto Sans CJK SC")});
    if (point_size > 0)
        font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}
