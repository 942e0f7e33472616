#include "platform/report_preview.h"

#include <QAction>
#include <QCoreApplication>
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
        withhold_page_changes();
        connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
            // The document's own paper and orientation, also after the print dialog offered others: the
            // pages are drawn for them and would be cut on any other.
            target->setFullPage(true);
            target->setPageLayout(document_->page_layout());
            document_->paint(*target);
        });
    }

private:
    // The report was laid out for its paper and orientation, which the list's print settings own; the
    // preview's own orientation and page-setup actions would print that layout on other paper and cut
    // the table, so they are not offered (hidden, and disabled against a trigger from elsewhere).
    void withhold_page_changes()
    {
        const QStringList withheld{QCoreApplication::translate("QPrintPreviewDialog", "Portrait"),
                                   QCoreApplication::translate("QPrintPreviewDialog", "Landscape"),
                                   QCoreApplication::translate("QPrintPreviewDialog", "Page setup")};
        for (QAction* action : findChildren<QAction*>()) {
            if (withheld.contains(action->text())) {
                action->setVisible(false);
                action->setEnabled(false);
            }
        }
    }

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
