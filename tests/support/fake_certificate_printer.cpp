/*
 * Stands in for the certificate printer and keeps jobs and texts in memory. Font settings are held
 * between calls and copied into each text as it is written, so a later font change leaves earlier
 * texts as they were.
 */
#include "fake_certificate_printer.h"

bool FakeCertificatePrinter::start_job(const QString& name)
{
    // Recorded before the failure switch is looked at, so a refused start is listed too.
    jobs << name;
    if (fail_start)
        return false;
    job_open = true;
    return true;
}

void FakeCertificatePrinter::set_font(const QString& windows_name, int size, bool bold)
{
    if (!job_open)
        ++calls_outside_a_job;
    font_ = windows_name;
    size_ = size;
    bold_ = bold;
}

void FakeCertificatePrinter::write_text(int left, int top, const QString& text)
{
    // A call outside a job is counted but still recorded.
    if (!job_open)
        ++calls_outside_a_job;
    texts.append({left, top, text, font_, size_, bold_});
}

bool FakeCertificatePrinter::end_job()
{
    if (!job_open)
        ++calls_outside_a_job;
    // The job closes even when the end is made to fail; only finished_jobs stays unchanged.
    job_open = false;
    if (fail_end)
        return false;
    ++finished_jobs;
    return true;
}

QList<PrintedText> FakeCertificatePrinter::at(int left, int top) const
{
    QList<PrintedText> found;
    for (const PrintedText& printed : texts) {
        if (printed.left == left && printed.top == top)
            found << printed;
    }
    return found;
}

QStringList FakeCertificatePrinter::printed_texts() const
{
    QStringList result;
    for (const PrintedText& printed : texts)
        result << printed.text;
    return result;
}

void FakeCertificatePrinter::clear()
{
    // The current font also survives, so a text written before the next set_font carries the old
    // one.
    jobs.clear();
    finished_jobs = 0;
    job_open = false;
    calls_outside_a_job = 0;
    texts.clear();
}
