#pragma once

#include <QString>

// Breaks a text into lines of at most `width` GBK bytes for the narrow boxes of the paper form; the
// lines are joined by CR LF, with none after the last.
//
// Widths count GBK bytes: a Chinese character counts 2, and a character GBK cannot hold counts 2 and
// comes back unchanged. A double-byte character is never split; a run of single-byte characters other
// than the blank (a word) that does not fit moves to the next line as a whole, unless it starts the
// line, where it is cut at the width; an opening mark (《（“〈‘) never ends a line and a closing mark
// (》）”〉，。？：’；、) never begins one. A CR LF of the text ends its line and is kept as that line's
// break, also when it follows a line cut at the width. A width below 1, or one so small that a line
// would keep no character, gives "". A text of at most `width` bytes comes back unchanged.
QString wrap_text(const QString& text, int width);
