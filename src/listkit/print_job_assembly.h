#pragma once

#include "listkit/print_job.h"
#include "listkit/print_settings_choices.h"

#include <optional>

// Why 打印预览 refuses a printout: the message (an information box titled "提示"), the page the window shows
// (0 to 2), the control that gets the focus (its name; empty = the focus stays) and whether the settings
// were stored before the check that refused.
struct PrintRefusal {
    QString message;
    int page = 0;
    QString focus;
    bool stored_first = false;
    friend bool operator==(const PrintRefusal&, const PrintRefusal&) = default;
};

// What the print job is made from besides the choices: the list to print, the size of its font in points
// (for an empty 字体大小) and the live custom column store.
struct PrintJobSource {
    PrintSourceList list;
    double list_font_points = 9;
    const QStringList* custom_columns = nullptr;
};

// The outcome of 打印预览: a job, or a refusal. The settings are stored when a job results and when the
// refusal says so.
struct PrintJobOutcome {
    std::optional<PrintJob> job;
    std::optional<PrintRefusal> refusal;
    bool stores_settings() const { return job.has_value() || (refusal && refusal->stored_first); }
};

// Runs the checks in their order and collects the job: the two decimal counts (-3 to 3, also while the
// statistics box is disabled), at most three "|" in the header and in the footer, then (after the store) at
// least one print column and, for a statistics row, at least one ticked statistics column.
PrintJobOutcome assemble_print_job(const PrintChoices& choices, const PrintJobSource& source);

// The title font as the job carries it: family, colour, "1"/"0" bold, point size times 3.3.
QStringList title_font_texts(const ChosenFont& font);

// 字体大小 as the job carries it: the number typed, truncated; when it is empty or below 1, the list's font
// size in points times 3.3, truncated (never below 1).
int job_font_size(const QString& typed, double list_font_points);

// The colours of the job for the chosen scheme.
PrintColourRecord colour_record(const PrintChoices& choices);

// The closing-row marker of the job.
QStringList totals_marker(const PrintChoices& choices);
