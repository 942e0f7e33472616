/*
 * Logs the preview first, so the hook receives the stored entry.
 */
#include "fake_report_preview.h"

bool FakeReportPreview::open_preview(QWidget* parent, std::shared_ptr<const PreviewDocument> document)
{
    opened.append({parent, std::move(document)});
    if (on_open)
        on_open(opened.last());
    return result;
}
