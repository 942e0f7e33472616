/*
 * Reads and rewrites single items of an ini file, treated as a list of text lines. Reader and
 * writer share the same splitting of the file and the same tests for section and key lines. A
 * write loads all lines, changes or inserts one, and hands the joined text to
 * write_file_replacing. Nothing is cached, so each call reads the file again.
 */
#include "store/ini_file.h"

#include "store/checked_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace {

// The file's lines; none for a missing file. A file that exists but cannot be read to its end gives no
// value, so that a writer never replaces it with the one item it was asked to write.
std::optional<QStringList> read_existing_lines(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QFileInfo::exists(file) ? std::nullopt : std::optional<QStringList>(QStringList());
    const QByteArray bytes = in.readAll();
    // readAll() returns whatever it got before an error, so a partial read shows only here.
    if (in.error() != QFileDevice::NoError || !in.atEnd())
        return std::nullopt;
    // A byte order mark left in front of "[" would hide the first section line.
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A final line feed yields an empty last entry: "a=1\n" gives "a=1" and "". It is dropped
    // because the writer adds one line feed at the end; otherwise each write would add a blank
    // line.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList read_lines(const QString& file)
{
    return read_existing_lines(file).value_or(QStringList());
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
    // The first "=" splits the line, so a value may hold more of them: "a=b=c" is key "a" with
    // value "b=c".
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
    QDir folder = info.absoluteDir();
    int removed = 0;
    // The pattern accepts any six characters after the dot; is_temporary_name_of makes the final
    // decision before a file is removed.
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral(".??????")},
                                                QDir::Files | QDir::Hidden)) {
        if (is_temporary_name_of(name, info.fileName()) && folder.remove(name))
            ++removed;
    }
    return removed;
}

bool write_ini_item(const QString& file, const QString& section_name, const QString& key_name,
                    const QString& value)
{
    const QString section = ini_single_line(section_name).trimmed();
    const QString key = ini_single_line(key_name).trimmed();
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u'['))
        return false;
    const std::optional<QStringList> existing = read_existing_lines(file);
    if (!existing)
        return false;
    QStringList lines = *existing;
    const QString item = key + u'=' + ini_single_line(value);
    // Where a new item goes: after the last non-blank line of the section, or -1 without such a
    // section. For "[a]", "x=1", "", "[b]" it becomes 1, then 2, so a new item of "a" lands before
    // the blank line.
    qsizetype section_end = -1;
    bool in_section = false;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        QString name;
        if (is_section_line(lines[i], &name)) {
            // Only the first section of this name is searched. A key found only in a later
            // duplicate gets a new line here, which read_ini_item meets first.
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
    // The file holds the database password: a new one is readable by its owner only.
    return write_file_replacing(file, (lines.join(u'\n') + u'\n').toUtf8(), nullptr, NewFileMode::Private);
}

QByteArray read_database_password(const QString& ini_file)
{
    const QString password = read_ini_item(ini_file, database_password_section, database_password_key);
    return (password.isEmpty() ? default_database_password : password).toUtf8();
}
