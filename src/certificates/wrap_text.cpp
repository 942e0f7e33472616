#include "certificates/wrap_text.h"

#include "platform/gbk.h"

#include <QHash>
#include <QVector>

namespace {

const QString opening_marks = QStringLiteral("《（“〈‘");
const QString closing_marks = QStringLiteral("》）”〉，。？：’；、");

enum class Kind { Single, Blank, Double, LineBreak };

// One character of the text: its place in the QString (a surrogate pair is one character), and its
// GBK width.
struct Character {
    qsizetype start = 0;
    qsizetype length = 0;
    Kind kind = Kind::Single;
    int width = 1;
};

// The characters of the text; a CR LF is one character of two bytes that ends a line.
QVector<Character> split_characters(const QString& text)
{
    QVector<Character> characters;
    characters.reserve(text.size());
    QHash<QString, int> widths;
    for (qsizetype i = 0; i < text.size();) {
        Character character;
        character.start = i;
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            character.length = 2;
            character.kind = Kind::LineBreak;
            character.width = 2;
        } else if (c.unicode() < 0x80) {
            character.length = 1;
            character.kind = c == u' ' ? Kind::Blank : Kind::Single;
        } else {
            character.length = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
            const QString glyph = text.mid(i, character.length);
            auto found = widths.constFind(glyph);
            if (found == widths.constEnd())
                found = widths.insert(glyph, gbk_byte_count(glyph));
            character.width = found.value();
            character.kind = character.width >= 2 ? Kind::Double : Kind::Single;
        }
        characters.append(character);
        i += character.length;
    }
    return characters;
}

bool is_mark(const QString& text, const Character& character, const QString& marks)
{
    return character.kind == Kind::Double && character.length == 1 && marks.contains(text.at(character.start));
}

} // namespace

QString wrap_text(const QString& text, int width)
{
    if (width < 1)
        return QString();
    const QVector<Character> characters = split_characters(text);
    const qsizetype count = characters.size();
    // bytes_before[i]: the GBK bytes of the characters before character i.
    QVector<qint64> bytes_before(count + 1, 0);
    for (qsizetype i = 0; i < count; ++i)
        bytes_before[i + 1] = bytes_before[i] + characters[i].width;

    auto text_of = [&](qsizetype first, qsizetype end) {
        if (first >= end)
            return QString();
        const qsizetype from = characters[first].start;
        const qsizetype to = end < count ? characters[end].start : text.size();
        return text.mid(from, to - from);
    };

    QString result;
    result.reserve(text.size() + text.size() / 4);
    qsizetype position = 0; // first character of the rest
    while (true) {
        // 1. The rest fits.
        if (bytes_before[count] - bytes_before[position] <= width) {
            result += text_of(position, count);
            return result;
        }

        // 2. Scan one line: `end` is the character after the line, `bytes` its width so far.
        qsizetype end = position;
        qint64 bytes = 0;
        qsizetype word_start = -1; // the open word's first character, -1 for none
        bool ends_with_break = false;
        while (bytes < width && end < count) {
            const Character& character = characters[end];
            if (character.kind == Kind::Double) {
                word_start = -1;
                if (bytes == width - 1)
                    break; // it does not fit
                bytes += 2;
                ++end;
            } else if (character.kind == Kind::Blank) {
                word_start = -1;
                bytes += 1;
                ++end;
            } else if (character.kind == Kind::LineBreak) {
                bytes += 2;
                ++end;
                ends_with_break = true;
                break;
            } else {
                if (word_start < 0)
                    word_start = end;
                bytes += 1;
                ++end;
            }
        }

        if (!ends_with_break) {
            // 3. A word still open at the width that began after the line's first character moves to the
            // next line, unless a double-byte character follows the width; one that begins the line is
            // cut at the width.
            if (bytes >= width && word_start > position && end < count && characters[end].kind != Kind::Double)
                end = word_start;
            // 4. Marks: an opening mark does not end the line, a closing mark does not begin the next.
            if (end > position && is_mark(text, characters[end - 1], opening_marks))
                --end;
            else if (end > position && end < count && is_mark(text, characters[end], closing_marks))
                --end;
            // A CR LF of the text right after the cut is this line's own break.
            if (end > position && end < count && characters[end].kind == Kind::LineBreak) {
                ++end;
                ends_with_break = true;
            }
        }

        // 6. A line that keeps nothing: the width is too small for the text.
        if (end == position)
            return QString();
        // 5. The line, with its break.
        result += text_of(position, end);
        if (!ends_with_break)
            result += QStringLiteral("\r\n");
        // 7.
        position = end;
    }
}
