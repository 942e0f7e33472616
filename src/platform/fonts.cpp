#include "platform/fonts.h"

#include "platform/unaliased_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>

namespace {

const QString cjk_serif = QStringLiteral("Noto Serif CJK SC");
const QString cjk_sans = QStringLiteral("Noto Sans CJK SC");
const QString copy_prefix = QStringLiteral("Velmora ");

// The installed family that stands in for a Windows font name.
QString installed_family(const QString& windows_name)
{
    // Naming the SC variant keeps Qt from choosing the Japanese glyphs of the same family.
    if (windows_name == u"宋体" || windows_name == u"仿宋_GB2312" || windows_name == u"仿宋")
        return cjk_serif;
    // 华文彩云 is a decorative face of round, outlined strokes: the rounded Quicksand (Debian package
    // fonts-quicksand) stands in for it in the banner's Latin name; CJK characters fall back to the sans.
    if (windows_name == u"华文彩云")
        return QStringLiteral("Quicksand");
    if (windows_name == u"黑体")
        return cjk_sans;
    // A copy's own name, as a font dialog offers it, stands for its family in a later run too.
    for (const QString& family : {cjk_serif, cjk_sans}) {
        if (windows_name == copy_prefix + family)
            return family;
    }
    return windows_name;
}

// The copy of a CJK family that PDFs read back right (platform/unaliased_font.h), registered with the
// application's fonts the first time it is asked for; the family itself when no copy can be made (no
// application yet, or a face whose tables cannot be read).
QString text_faithful_family(const QString& family)
{
    if (family != cjk_serif && family != cjk_sans)
        return family;
    static QHash<QString, QString> registered;
    if (const auto found = registered.constFind(family); found != registered.cend())
        return *found;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return family;
    const QString copy = copy_prefix + family;
    bool complete = true;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QRawFont face = QRawFont::fromFont(QFontDatabase::font(family, style, 12));
        const QByteArray font = face.familyName() == family ? font_with_faithful_text_map(face, copy) : QByteArray();
        if (font.isEmpty() || QFontDatabase::addApplicationFontFromData(font) < 0)
            complete = false;
    }
    const QString result = complete && QFontDatabase::families().contains(copy) ? copy : family;
    registered.insert(family, result);
    return result;
}

} // namespace

QString mapped_font_family(const QString& windows_name)
{
    return text_faithful_family(installed_family(windows_name));
}

QFont mapped_font(const QString& windows_name, int point_size, bool bold)
{
    const QString family = mapped_font_family(windows_name);
    QFont font(family);
    // The fallback only serves characters the family lacks, so it needs no copy of its own.
    font.setFamilies(QStringList{family, cjk_sans});
    // Latin and Chinese text is drawn from the glyphs of the character map itself: the shaping of the CJK
    // faces puts substitute glyphs (digits among letters, ligatures) in their place, which a PDF cannot
    // map back to their characters, so a PDF's text would lose them.
    font.setStyleStrategy(QFont::PreferNoShaping);
    if (point_size > 0)
        font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}
