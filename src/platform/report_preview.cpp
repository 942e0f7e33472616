#include "platform/report_preview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// Holds the printer of a preview; a base of the dialog, so the printer is made before the dialog that
// uses it and goes after it.
struct PrinterHolder {
    QPrinter held_printer{QPrinter::HighResolution};
};

class ReportPreviewDialog : private PrinterHolder, public QPrintPreviewDialog {
public:
    ReportPreviewDialog(QWidget* parent, std::shared_ptr<const PreviewDocument> document)
        : QPrintPreviewDialog(&held_printer, parent), document_(std::move(document))
    {
        setObjectName(QStringLiteral("PrintPreview"));
        setWindowTitle(report_preview_title);
        setWindowModality(Qt::NonModal);
        setAttribute(Qt::WA_DeleteOnClose);
        held_printer.setFullPage(true);
        held_printer.setPageLayout(document_->page_layout());
        connect(this, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* target) { document_->paint(*target); });
    }

private:
    std::shared_ptr<const PreviewDocument> document_;
};

} // namespace

bool QtReportPreviewService::open_preview(QWidget* parent, std::shared_ptr<const PreviewDocument> document)
{
    if (!document)
        return false;
    auto* dialog = new ReportPreviewDialog(parent, std::move(document));
    dialog->show();
    return dialog->isVisible();
}
