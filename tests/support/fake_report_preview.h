#pragma once

#include "platform/report_preview.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// Records every preview the program opens, with its parent and the document it would show; opens no
// window. A hook may act while the preview "opens" (for example put a window titled "打印预览" into the
// fake window list).
class FakeReportPreview : public ReportPreviewService {
public:
    struct Opened {
        QPointer<QWidget> parent;
        std::shared_ptr<const PreviewDocument> document;
    };

    bool open_preview(QWidget* parent, std::shared_ptr<const PreviewDocument> document) override;

    QList<Opened> opened;
    bool result = true;
    std::function<void(const Opened&)> on_open;
};
