#pragma once

#include <QString>

#include <array>
#include <memory>
#include <optional>

struct AppState;

// The 21 print settings that are kept from one printout to the next, in the order they are written.
// Every report list shares one set.
struct StoredPrintSettings {
    QString title;            // 标题
    QString header;           // 页眉, "|" included
    QString footer;           // 页脚, "|" included
    QString remark;           // 备注, line breaks included
    int page_number_position = 0; // 页号位置, index 0 to 6
    int paper = 1;            // 纸张, index 0 to 7
    QString font_size = QStringLiteral("30"); // 字体大小, as typed
    QString rows_per_page;    // 每页行数, as typed; empty = automatic paging
    bool serial_column = false;   // 增加序号
    bool centre_on_page = false;  // 居中打印
    int orientation = 1;      // 纸张方向: 0 portrait, 1 landscape
    bool default_colours = true;  // 默认色
    bool builtin_colours = false; // 自配色
    bool custom_rows = false;     // 自定义行
    bool custom_columns = false;  // 自定义列
    // 行标, 奇行, 偶行, 列标, 奇列, 偶列: colours 0x00BBGGRR.
    std::array<int, 6> colours{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

    friend bool operator==(const StoredPrintSettings&, const StoredPrintSettings&) = default;
};

// Names of the stored values, in the order they are written (the marker ID first).
inline const QString print_settings_marker = QStringLiteral("ID");
inline const QString print_settings_section = QStringLiteral("打印设置");
inline constexpr const char* print_settings_names[21] = {
    "标题", "页眉", "页脚", "备注", "页号位置", "纸张", "字体大小", "每页行数", "增加序号", "居中打印", "纸张方向",
    "默认色", "自配色", "自定义行", "自定义列", "行标", "奇行", "偶行", "列标", "奇列", "偶列"};

// Flags are stored as texts: "真" set, "假" not set; on loading only the exact "真" counts as set.
inline const QString flag_set_text = QStringLiteral("真");
inline const QString flag_unset_text = QStringLiteral("假");

// Where the print settings are kept. A value that cannot be read loads as missing (0 or an empty text). A
// write that fails leaves the file as it was and gives false, which the print job may ignore: it is
// assembled all the same.
class PrintSettingsStore {
public:
    virtual ~PrintSettingsStore() = default;
    // The stored set to load into the window, or nothing when no set is to be loaded.
    virtual std::optional<StoredPrintSettings> load() const = 0;
    // Stores the set so that the next opening loads it (保存配置 ticked).
    virtual bool store(const StoredPrintSettings& settings) = 0;
    // Keeps the stored values but switches their loading off (保存配置 unticked).
    virtual bool switch_loading_off() = 0;
};

// The user's settings of the program (QSettings, native format, user scope, organisation and application
// "Velmora": ~/.config/Velmora/Velmora.conf on Linux), group "software/" + sub-key + "打印设置". Numbers are
// integers, flags "真"/"假", texts as typed. `ID` 1 marks a set to load, 0 switches loading off.
//
// The file also holds every other group, so it is never written in place: QSettings changes a copy beside
// it, the copy is read back in full, and only a copy that holds every former value and the new ones is
// committed over the file (store/checked_file.h). QSettings on its own renames a truncated file over the
// former one when a buffered write fails.
class SettingsPrintSettingsStore : public PrintSettingsStore {
public:
    // An empty settings_file uses the user's settings of the program; tests name a file of their own.
    explicit SettingsPrintSettingsStore(const QString& subkey, const QString& settings_file = QString());

    std::optional<StoredPrintSettings> load() const override;
    bool store(const StoredPrintSettings& settings) override;
    bool switch_loading_off() override;

    QString group() const;

private:
    QString subkey_;
    QString settings_file_;
};

// Mode 2: section "打印设置" of an ini file, every item a text (numbers in decimal). Loads whenever the file
// exists; switching loading off writes nothing. Texts are written quoted with "\" escapes, so line breaks
// and blanks at either end survive the file's line format.
class IniPrintSettingsStore : public PrintSettingsStore {
public:
    explicit IniPrintSettingsStore(const QString& ini_path);

    std::optional<StoredPrintSettings> load() const override;
    bool store(const StoredPrintSettings& settings) override;
    bool switch_loading_off() override { return true; }

private:
    QString ini_path_;
};

// The store that the run-wide storage values name: mode 2 the ini file, any other mode the user's settings.
std::unique_ptr<PrintSettingsStore> make_print_settings_store(const AppState& state);

// The ini form of a text item and back: quoted, with "\\", "\"", line breaks and tabs escaped ("\n", "\r",
// "\t") and every other control character as "\uXXXX", so the item stays one line. An item that is not quoted
// reads as it stands.
QString ini_quoted_text(const QString& text);
QString ini_unquoted_text(const QString& item);
