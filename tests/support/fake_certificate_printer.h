#pragma once

#include "platform/certificate_printer.h"

#include <QList>
#include <QString>
#include <QStringList>

// One text as the program wrote it, with the font it was written in.
struct PrintedText {
    int left = 0;
    int top = 0;
    QString text;
    QString font;
    int size = 0;
    bool bold = false;
};

// Records every job and every text; a test can make the start or the end of a job fail.
class FakeCertificatePrinter : public CertificatePrinter {
public:
    bool start_job(const QString& name) override;
    void set_font(const QString& windows_name, int size, bool bold) override;
    void write_text(int left, int top, const QString& text) override;
    bool end_job() override;

    // The texts at (left, top), in the order written.
    QList<PrintedText> at(int left, int top) const;
    // The texts, in the order written.
    QStringList printed_texts() const;
    // Forgets what was printed (the failure switches stay).
    void clear();

    bool fail_start = false;
    bool fail_end = false;

    QStringList jobs;             // the names of the jobs started
    int finished_jobs = 0;        // jobs ended successfully
    bool job_open = false;
    int calls_outside_a_job = 0;  // set_font, write_text or end_job without a started job
    QList<PrintedText> texts;

private:
    QString font_;
    int size_ = 0;
    bool bold_ = false;
};
