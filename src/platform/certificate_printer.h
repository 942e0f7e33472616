#pragma once

#include <QString>

#include <memory>

class QPainter;
class QPrinter;

// Prints a certificate onto the pre-printed paper form, one job per certificate.
//
// Positions are tenths of a millimetre from the paper's left and top edges to the top-left corner of
// the text. A text may hold CR LF line breaks: each further line starts at the same left, one line
// spacing of the current font lower.
class CertificatePrinter {
public:
    virtual ~CertificatePrinter() = default;

    // Starts a job with this document name; false when no job could be started (nothing is printed
    // then, and set_font, write_text and end_job must not follow).
    virtual bool start_job(const QString& name) = 0;
    // The font of the texts written next: a Windows font name (mapped onto an installed family), a point
    // size (certificate_point_size() says what a size below 1 prints at) and the weight.
    virtual void set_font(const QString& windows_name, int size, bool bold) = 0;
    virtual void write_text(int left, int top, const QString& text) = 0;
    // Ends the job and sends it to the device; false when the job could not be finished.
    virtual bool end_job() = 0;
};

// The point size a certificate text is printed at for the size asked: 12 for a size below 1.
int certificate_point_size(int requested);

// The certificate printer of the program: prints full page on the system's default printer without a
// dialog or, when `pdf_file` is not empty, into that PDF file (A4 portrait, replaced at each print).
//
// A PDF job writes into a temporary file beside `pdf_file`. Its end checks the device's state and that
// the file is whole (is_complete_pdf_file), and only then renames it over `pdf_file`; otherwise the job
// failed, the temporary file is removed and the former `pdf_file` stays as it was.
class QtCertificatePrinter : public CertificatePrinter {
public:
    explicit QtCertificatePrinter(QString pdf_file = QString());
    ~QtCertificatePrinter() override;

    bool start_job(const QString& name) override;
    void set_font(const QString& windows_name, int size, bool bold) override;
    void write_text(int left, int top, const QString& text) override;
    bool end_job() override;

private:
    void abandon_job();

    QString pdf_file_;
    QString temporary_file_; // the PDF being written; empty between jobs and for a device
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

// The install setting that sends certificates into a PDF file instead of the printer: section "printer",
// key "pdf_file" of orvsoft.ini. A relative path counts from the folder of the ini file; "" when unset.
inline const QString printer_section = QStringLiteral("printer");
inline const QString printer_pdf_file_key = QStringLiteral("pdf_file");
QString read_certificate_pdf_file(const QString& ini_file);
