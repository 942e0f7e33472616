/*
 * Reads and changes single items of an ini file held as a list of text lines. The reader and the
 * writer share one line loader and the same tests for headers and items, so they agree on what
 * matches. The writer changes or adds an item in that list and then replaces the whole file
 * through QSaveFile.
 */
#include "store/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

namespace {

QStringList read_lines(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(in.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The file is opened without text mode, so CRLF is reduced here; a file read with CRLF is
    // written back with LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // The final newline gives an empty last element. The writer puts that newline back, so keeping
    // the element would add a blank line on each write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool is_section_line(const QString& line, QString* name)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return false;
    *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return true;
}

bool is_key_line(const QString& line, const QString& key, QString* value)
{
    // The first "=" splits the line: "a=b=c" is key "a" with value "b=c".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || line.left(equals).trimmed() != key)
        return false;
    *value = line.mid(equals + 1).trimmed();
    return true;
}

} // namespace

QString read_ini_item(const QString& file, const QString& section, const QString& key)
{
    bool in_section = false;
    for (const QString& line : read_lines(file)) {
        QString name;
        if (is_section_line(line, &name)) {
            // Decided anew at each header, so a section that occurs twice is searched in both
            // places and the first matching item wins.
            in_section = name == section;
            continue;
        }
        QString value;
        if (in_section && is_key_line(line, key, &value))
            return value;
    }
    return QString();
}

QString ini_single_line(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    }
    return line;
}

int remove_ini_leftovers(const QString& ini_file)
{
    const QFileInfo info(ini_file);
    const QString prefix = info.fileName() + u'.';
    QDir folder = info.absoluteDir();
    int removed = 0;
    for (const QString& name : folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden)) {
        const QString tail = name.mid(prefix.size());
        // The pattern lets through any six characters; this keeps ASCII letters and digits, so
        // "x.ini.a1B2c3" is deleted and "x.ini.a-B2c3" stays.
        const bool temporary = tail.size() == 6 && std::all_of(tail.cbegin(), tail.cend(), [](QChar c) {
            return c.unicode() < 128 && c.isLetterOrNumber();
        });
        if (temporary && folder.remove(name))
            ++removed;
    }
    return removed;
}

bool write_ini_item(const QString& file, const QString& section_name, const QString& key_name,
                    const QString& value)
{
    const QString section = ini_single_line(section_name).trimmed();
    const QString key = ini_single_line(key_name).trimmed();
    // Key "[a" with value "b]" would become "[a=b]", which reads as a header.
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u'['))
        return false;
    QStringList lines = read_lines(file);
    const QString item = key + u'=' + ini_single_line(value);
    qsizetype section_end = -1;
    bool in_section = false;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        QString name;
        if (is_section_line(lines[i], &name)) {
            if (in_section)
                break;
            in_section = name == section;
            if (in_section)
                section_end = i + 1;
            continue;
        }
        if (!in_section)
            continue;
        QString old_value;
        if (is_key_line(lines[i], key, &old_value)) {
            lines[i] = item;
            written = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            // Marks the place after the last non-blank line, so a new item lands before the blank
            // lines that close the section: with "[a]", "x=1", "", "[b]" it is inserted at index
            // 2.
            section_end = i + 1;
        }
    }
    if (!written) {
        if (section_end < 0) {
            lines << u'[' + section + u']' << item;
        } else {
            lines.insert(section_end, item);
        }
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    // The write above is not checked because commit fails after a write error and then leaves the
    // old file in place.
    return out.commit();
}

QByteArray read_database_password(const QString& ini_file)
{
    // An item that is present but empty also falls back to the default.
    const QString password = read_ini_item(ini_file, database_password_section, database_password_key);
    return (password.isEmpty() ? default_database_password : password).toUtf8();
}
