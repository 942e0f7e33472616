#pragma once

#include <QByteArray>
#include <QString>

// Whether a PDF that a writer reported as finished is whole: it starts with the PDF header, ends with the
// %%EOF marker after startxref, and the cross-reference table that startxref points at finds every object
// it lists at its own offset. A write that was lost or cut anywhere in the file shifts or drops an object
// and fails the check; a PDF writer that cannot report its own write errors is checked this way.
bool is_complete_pdf(const QByteArray& bytes);
bool is_complete_pdf_file(const QString& file);
