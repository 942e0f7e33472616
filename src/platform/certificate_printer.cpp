#include "platform/certificate_printer.h"

#include "platform/fonts.h"
#include "platform/pdf_file_check.h"
#include "store/checked_file.h"
#include "store/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace {

constexpr int default_point_size = 12;

// Tenths of a millimetre in device pixels at `dots_per_inch`; 254 tenths make an inch.
qreal device_length(int tenths, int dots_per_inch)
{
    return qreal(tenths) * dots_per_inch / 254.0;
}

} // namespace

int certificate_point_size(int requested)
{
    return requested < 1 ? default_point_size : requested;
}

QtCertificatePrinter::QtCertificatePrinter(QString pdf_file) : pdf_file_(std::move(pdf_file)) {}

QtCertificatePrinter::~QtCertificatePrinter()
{
    // A job left open is abandoned, not printed.
    if (painter_ && painter_->isActive())
        printer_->abort();
    abandon_job();
}

void QtCertificatePrinter::abandon_job()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    printer_.reset();
    if (!temporary_file_.isEmpty())
        QFile::remove(std::exchange(temporary_file_, QString()));
}

bool QtCertificatePrinter::start_job(const QString& name)
{
    abandon_job();
    if (pdf_file_.isEmpty()) {
        const QPrinterInfo device = QPrinterInfo::defaultPrinter();
        if (device.isNull())
            return false;
        printer_ = std::make_unique<QPrinter>(device, QPrinter::HighResolution);
    } else {
        temporary_file_ = create_temporary_beside(pdf_file_);
        if (temporary_file_.isEmpty())
            return false;
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(temporary_file_);
        printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    }
    // Positions count from the paper's edge, not from the printable area.
    printer_->setFullPage(true);
    printer_->setDocName(name);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        abandon_job();
        return false;
    }
    set_font(QStringLiteral("宋体"), default_point_size, false);
    return true;
}

void QtCertificatePrinter::set_font(const QString& windows_name, int size, bool bold)
{
    if (!painter_)
        return;
    // The painter works in device pixels with no scale, so a point size is resolved at the device's
    // resolution.
    QFont font = mapped_font(windows_name, certificate_point_size(size), bold);
    painter_->setFont(QFont(font, printer_.get()));
}

void QtCertificatePrinter::write_text(int left, int top, const QString& text)
{
    if (!painter_)
        return;
    const int resolution = printer_->resolution();
    const QFontMetricsF metrics(painter_->font(), printer_.get());
    const qreal x = device_length(left, resolution);
    // The position is the text's top-left corner; drawText takes the baseline.
    qreal baseline = device_length(top, resolution) + metrics.ascent();
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        painter_->drawText(QPointF(x, baseline), line);
        baseline += metrics.lineSpacing();
    }
}

bool QtCertificatePrinter::end_job()
{
    if (!painter_)
        return false;
    bool finished = painter_->end();
    const QPrinter::PrinterState state = printer_->printerState();
    finished = finished && state != QPrinter::Error && state != QPrinter::Aborted;
    // The device is closed with the printer.
    painter_.reset();
    printer_.reset();
    if (temporary_file_.isEmpty())
        return finished;
    // Qt's PDF writer reports no failed write, so the file itself is checked before it replaces the
    // target; commit_temporary_file syncs it, renames it and removes it when it cannot.
    const QString temporary = std::exchange(temporary_file_, QString());
    if (finished && is_complete_pdf_file(temporary) && commit_temporary_file(temporary, pdf_file_))
        return true;
    QFile::remove(temporary);
    return false;
}

QString read_certificate_pdf_file(const QString& ini_file)
{
    const QString file = read_ini_item(ini_file, printer_section, printer_pdf_file_key);
    if (file.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(file))
        return file;
    return QDir::cleanPath(QFileInfo(ini_file).absoluteDir().filePath(file));
}
