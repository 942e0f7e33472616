#pragma once

#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QWidget;

// The title of the report preview; the list toolkit watches for a window of this title.
inline const QString report_preview_title = QStringLiteral("打印预览");

// A finished document as a preview shows and prints it.
class PreviewDocument {
public:
    virtual ~PreviewDocument() = default;
    // The paper and orientation of every page, without margins (the document paints the full page).
    virtual QPageLayout page_layout() const = 0;
    virtual int page_count() const = 0;
    // Paints every page onto a device set up with page_layout(); false when it cannot be painted on.
    virtual bool paint(QPagedPaintDevice& device) const = 0;
};

// Opens the print preview of a document: a modeless window titled "打印预览", parented to `parent`,
// from which the operator prints the same pages, on the document's paper and orientation (the preview
// offers no change of them). The call returns once the preview window exists; the
// preview keeps the document for as long as it is open. False when no preview could be opened.
class ReportPreviewService {
public:
    virtual ~ReportPreviewService() = default;
    virtual bool open_preview(QWidget* parent, std::shared_ptr<const PreviewDocument> document) = 0;
};

// QPrintPreviewDialog on a printer of its own, deleted when it closes.
class QtReportPreviewService : public ReportPreviewService {
public:
    bool open_preview(QWidget* parent, std::shared_ptr<const PreviewDocument> document) override;
};
