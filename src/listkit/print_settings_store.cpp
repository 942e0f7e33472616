#include "listkit/print_settings_store.h"

#include "core/app_state.h"
#include "store/checked_file.h"
#include "store/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace {

QString name_at(int index)
{
    return QString::fromUtf8(print_settings_names[index]);
}

QString flag_text(bool set)
{
    return set ? flag_set_text : flag_unset_text;
}

// The 21 values in writing order, each as a setting value: numbers as int, texts and flags as text.
QList<QVariant> values_of(const StoredPrintSettings& s)
{
    // The position in this list selects the name, so the order must match both the name table and
    // read_values. The variant type matters too: the ini store writes int values without quotes.
    QList<QVariant> values{s.title,
                           s.header,
                           s.footer,
                           s.remark,
                           s.page_number_position,
                           s.paper,
                           s.font_size,
                           s.rows_per_page,
                           flag_text(s.serial_column),
                           flag_text(s.centre_on_page),
                           s.orientation,
                           flag_text(s.default_colours),
                           flag_text(s.builtin_colours),
                           flag_text(s.custom_rows),
                           flag_text(s.custom_columns)};
    for (int colour : s.colours)
        values << colour;
    return values;
}

// Reads the 21 values through `text` (a missing value gives an empty text) and `number` (a missing or
// unreadable value gives 0).
StoredPrintSettings read_values(const std::function<QString(const QString&)>& text,
                                const std::function<qint64(const QString&)>& number)
{
    StoredPrintSettings s;
    // One running index pairs each field with its name. Adding or moving a field here without the
    // same change in values_of shifts all fields after it.
    int i = 0;
    s.title = text(name_at(i++));
    s.header = text(name_at(i++));
    s.footer = text(name_at(i++));
    s.remark = text(name_at(i++));
    s.page_number_position = int(number(name_at(i++)));
    s.paper = int(number(name_at(i++)));
    s.font_size = text(name_at(i++));
    s.rows_per_page = text(name_at(i++));
    // Any text other than the set text, a missing one included, reads as false.
    s.serial_column = text(name_at(i++)) == flag_set_text;
    s.centre_on_page = text(name_at(i++)) == flag_set_text;
    s.orientation = int(number(name_at(i++)));
    s.default_colours = text(name_at(i++)) == flag_set_text;
    s.builtin_colours = text(name_at(i++)) == flag_set_text;
    s.custom_rows = text(name_at(i++)) == flag_set_text;
    s.custom_columns = text(name_at(i++)) == flag_set_text;
    for (int& colour : s.colours)
        colour = int(number(name_at(i++)) & 0x00FFFFFF); // a colour has no bits above blue
    return s;
}

// A number that does not fit 32 bits counts as unreadable.
qint64 bounded(qint64 value, bool ok)
{
    // The readers narrow the result to int, where 4294967297 would typically turn into 1; here it
    // becomes 0 instead.
    return ok && value >= INT_MIN && value <= INT_MAX ? value : 0;
}

} // namespace

SettingsPrintSettingsStore::SettingsPrintSettingsStore(const QString& subkey, const QString& settings_file)
    : subkey_(subkey), settings_file_(settings_file)
{
}

QString SettingsPrintSettingsStore::group() const
{
    // Load, store and switch_loading_off all go through this path, so they address the same set.
    // The subkey is joined to the section name without a separator.
    return QStringLiteral("software/") + subkey_ + print_settings_section;
}

namespace {

std::unique_ptr<QSettings> open_settings(const QString& file)
{
    // An empty file name selects the user's own settings; otherwise the given location is opened.
    if (file.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                                           QStringLiteral("Velmora"));
    return std::make_unique<QSettings>(file, QSettings::NativeFormat);
}

QString settings_text(const QVariant& value)
{
    // A hand-edited item with unquoted commas reads as a list; it is taken back as one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

// Every value of the file, as the texts that a fresh read gives.
QMap<QString, QString> settings_contents(QSettings& settings)
{
    QMap<QString, QString> contents;
    for (const QString& key : settings.allKeys())
        contents.insert(key, settings_text(settings.value(key)));
    return contents;
}

std::optional<QByteArray> file_bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return bytes;
}

// What QSettings reads from `bytes`. A QSettings of this process keeps a file it has read or written in
// memory and reads it again only when its size or time has changed, so the bytes are read from a copy
// under a name of their own.
std::optional<QMap<QString, QString>> read_back(const QString& target, const QByteArray& bytes)
{
    const QString copy = create_temporary_beside(target);
    if (copy.isEmpty())
        return std::nullopt;
    std::optional<QMap<QString, QString>> contents;
    if (write_file_replacing(copy, bytes)) {
        QSettings settings(copy, QSettings::NativeFormat);
        if (settings.status() == QSettings::NoError)
            contents = settings_contents(settings);
    }
    QFile::remove(copy);
    return contents;
}

constexpr int lock_wait_ms = 5000;

// Sets `changes` in `group` of the settings file: QSettings changes a copy of the file beside it, the copy
// is read back whole, and only a copy that holds every former value and the new ones is committed over
// the file. False, with the file as it was, on any failure.
bool change_settings_file(const QString& file, const QString& group, const QList<QPair<QString, QVariant>>& changes)
{
    const QString target = QFileInfo(open_settings(file)->fileName()).absoluteFilePath();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    // Another run of the program waits meanwhile; QSettings takes the same lock for its own writes.
    QLockFile lock(target + QStringLiteral(".lock"));
    if (!lock.tryLock(lock_wait_ms))
        return false;
    const bool existed = QFileInfo::exists(target);
    const std::optional<QByteArray> former = existed ? file_bytes(target) : QByteArray();
    if (!former)
        return false;

    const QString temporary = create_temporary_beside(target);
    if (temporary.isEmpty())
        return false;
    const auto abandon = [&] {
        QFile::remove(temporary);
        return false;
    };
    if (existed && !write_file_replacing(temporary, *former))
        return abandon();
    QMap<QString, QString> intended;
    {
        QSettings settings(temporary, QSettings::NativeFormat);
        settings.beginGroup(group);
        for (const auto& [name, value] : changes)
            settings.setValue(name, value);
        settings.endGroup();
        settings.sync();
        // A former file that was edited by hand may give a format error; what QSettings made of it is
        // checked by the read-back like everything else.
        if (settings.status() == QSettings::AccessError)
            return abandon();
        intended = settings_contents(settings);
    }
    const std::optional<QByteArray> written = file_bytes(temporary);
    if (!written)
        return abandon();
    const std::optional<QMap<QString, QString>> back = read_back(target, *written);
    if (!back || *back != intended)
        return abandon();
    return commit_temporary_file(temporary, target);
}

} // namespace

std::optional<StoredPrintSettings> SettingsPrintSettingsStore::load() const
{
    const std::unique_ptr<QSettings> settings = open_settings(settings_file_);
    settings->beginGroup(group());
    const auto number = [&](const QString& name) {
        bool ok = false;
        const qint64 value = settings->value(name).toLongLong(&ok);
        return bounded(value, ok);
    };
    // A missing or unreadable marker reads as 0, so a set that was never saved counts as absent,
    // just like one that was switched off.
    if (number(print_settings_marker) != 1)
        return std::nullopt;
    return read_values([&](const QString& name) { return settings_text(settings->value(name)); }, number);
}

bool SettingsPrintSettingsStore::store(const StoredPrintSettings& settings)
{
    QList<QPair<QString, QVariant>> changes{{print_settings_marker, 1}};
    const QList<QVariant> values = values_of(settings);
    for (int i = 0; i < values.size(); ++i)
        changes.append({name_at(i), values[i]});
    return change_settings_file(settings_file_, group(), changes);
}

bool SettingsPrintSettingsStore::switch_loading_off()
{
    return change_settings_file(settings_file_, group(), {{print_settings_marker, 0}});
}

QString ini_quoted_text(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'"';
    for (const QChar c : text) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u'"')
            escaped += QStringLiteral("\\\"");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
                 || c.category() == QChar::Separator_Paragraph)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            escaped += c;
    }
    escaped += u'"';
    return escaped;
}

QString ini_unquoted_text(const QString& item)
{
    // The size test is needed because a single quote mark both starts and ends with one. An item
    // without enclosing quotes, such as a number or flag, is returned unchanged.
    if (item.size() < 2 || !item.startsWith(u'"') || !item.endsWith(u'"'))
        return item;
    QString text;
    const qsizetype end = item.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = item[i];
        // A backslash directly before the closing quote has nothing to escape and is kept as it
        // is.
        if (c != u'\\' || i + 1 >= end) {
            text += c;
            continue;
        }
        const QChar next = item[++i];
        bool hex = false;
        // At this point i stands on the letter after the backslash. All four hex digits must lie
        // before the closing quote; otherwise, or when they do not parse, the last branch drops
        // the backslash and keeps the letter. That branch also restores escaped backslashes and
        // quotes.
        const ushort code = next == u'u' && i + 4 < end ? item.mid(i + 1, 4).toUShort(&hex, 16) : 0;
        if (next == u'n')
            text += u'\n';
        else if (next == u'r')
            text += u'\r';
        else if (next == u't')
            text += u'\t';
        else if (hex) {
            text += QChar(code);
            // Steps over the four digits; the loop itself moves past the last of them.
            i += 4;
        } else
            text += next;
    }
    return text;
}

IniPrintSettingsStore::IniPrintSettingsStore(const QString& ini_path) : ini_path_(ini_path) {}

std::optional<StoredPrintSettings> IniPrintSettingsStore::load() const
{
    // Without this check a missing file would read as a full set of empty texts and zeros instead
    // of as no settings.
    if (ini_path_.isEmpty() || !QFileInfo(ini_path_).isFile())
        return std::nullopt;
    const auto text = [&](const QString& name) {
        return ini_unquoted_text(read_ini_item(ini_path_, print_settings_section, name));
    };
    const auto number = [&](const QString& name) {
        bool ok = false;
        // Unquoting comes first, so a number written in quotes or with blanks around it is still
        // read.
        const qint64 value = text(name).trimmed().toLongLong(&ok);
        return bounded(value, ok);
    };
    return read_values(text, number);
}

bool IniPrintSettingsStore::store(const StoredPrintSettings& settings)
{
    if (ini_path_.isEmpty())
        return false;
    bool stored = true;
    const QList<QVariant> values = values_of(settings);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        // Numbers and flags stand plain; texts are quoted.
        const bool plain = value.typeId() == QMetaType::Int || value.toString() == flag_set_text
                           || value.toString() == flag_unset_text;
        const QString item = value.typeId() == QMetaType::Int ? QString::number(value.toInt())
                             : plain                          ? value.toString()
                                                              : ini_quoted_text(value.toString());
        stored = write_ini_item(ini_path_, print_settings_section, name_at(i), item) && stored;
    }
    return stored;
}

std::unique_ptr<PrintSettingsStore> make_print_settings_store(const AppState& state)
{
    // Any mode other than 2 uses QSettings. The caller owns the returned store.
    if (state.settings_storage_mode == 2)
        return std::make_unique<IniPrintSettingsStore>(state.settings_ini_path);
    return std::make_unique<SettingsPrintSettingsStore>(state.settings_registry_subkey);
}
