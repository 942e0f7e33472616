#pragma once

#include <QFont>
#include <QStringList>
#include <QString>

// Maps the Windows font names the forms use (宋体, 仿宋_GB2312, 黑体, 华文彩云) onto installed families.
//
// The CJK names land on copies of the Noto CJK SC faces made at the first use in the run
// (platform/unaliased_font.h): the same glyphs, with a character map from which a PDF reads back the
// characters typed. The fonts draw without OpenType shaping for the scripts that need none, so every
// glyph of a Latin or Chinese text is the character map's own and a PDF maps it back to its character.
// Before a QGuiApplication exists, and when no copy can be made, the Noto family itself is named.
QString mapped_font_family(const QString& windows_name);
QFont mapped_font(const QString& windows_name, int point_size = -1, bool bold = false);
