#pragma once

#include <QFont>
#include <QStringList>
#include <QString>

// Maps the Windows font names the forms use (宋体, 仿宋_GB2312, 黑体, 华文彩云) onto installed families.
//
// For printing, the CJK names land on copies of the Noto CJK SC faces made at the first printing use in
// the run (platform/unaliased_font.h): the same glyphs, with a character map from which a PDF reads back
// the characters typed. Making a copy takes a few hundred milliseconds and tens of MiB, so windows on the
// screen, where no text is read back, use the Noto faces themselves. The fonts draw without OpenType
// shaping for the scripts that need none, so every glyph of a Latin or Chinese text is the character map's
// own and a PDF maps it back to its character. Before a QGuiApplication exists, and when no copy can be
// made, the Noto family itself is named for printing too.
enum class FontUse { Screen, Print };
QString mapped_font_family(const QString& windows_name, FontUse use = FontUse::Screen);
QFont mapped_font(const QString& windows_name, int point_size = -1, bool bold = false, FontUse use = FontUse::Screen);
