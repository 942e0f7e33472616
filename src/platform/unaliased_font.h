#pragma once

// A copy of an installed font face whose character map leaves out the aliases that make Qt's PDF writer
// give the wrong text.
//
// Qt's PDF writer draws glyphs and rebuilds the text of the PDF (its ToUnicode map) by reversing the
// face's character map over the basic plane: each glyph gets the lowest code point that maps to it. The
// CJK faces map several code points onto one glyph, and the lowest is often not the one typed: a Kangxi
// radical or a radical of the supplement (U+2F00-U+2FDF, U+2E80-U+2EFF) shares the glyph of its
// ideograph, so 日 (U+65E5) comes out of the PDF as ⽇ (U+2F47) and a search for 日期 misses it; 胶 comes
// out as 㬵 in the sans, 〈 as U+2329, the ideographic space as an em space. The copy keeps every table but
// the character map and the names: the same glyphs, metrics and features under a family name of its own,
// its map without the code points below the one that should read back (drop rule in the source).

#include <QByteArray>
#include <QString>

class QRawFont;

// The face as a standalone OpenType font under `family`; empty when its tables cannot be read or its
// character map is of no known format.
QByteArray font_with_faithful_text_map(const QRawFont& face, const QString& family);
