#pragma once

// A copy of an installed font face whose character map leaves out the aliases that make Qt's PDF writer
// give the wrong text.
//
// Qt's PDF writer draws glyphs and rebuilds the text of the PDF (its ToUnicode map) by reversing the
// face's character map: each glyph gets the lowest code point that maps to it. The CJK faces map a Kangxi
// radical (U+2F00-U+2FDF) or a radical of the supplement (U+2E80-U+2EFF) onto the very glyph of its
// ideograph, so 日 (U+65E5) comes out of the PDF as ⽇ (U+2F47) and a search for 日期 misses it. The copy
// keeps every table but the character map and the names: the same glyphs, metrics and features under a
// family name of its own, with those radicals left out of the map where they alias an ideograph.

#include <QByteArray>
#include <QString>

class QRawFont;

// The face as a standalone OpenType font under `family`; empty when its tables cannot be read or its
// character map is of no known format.
QByteArray font_without_radical_aliases(const QRawFont& face, const QString& family);

// True for a code point that font_without_radical_aliases() leaves out of the map when it shares its glyph
// with another code point.
bool is_cjk_radical(char32_t code_point);
