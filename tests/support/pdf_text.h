#pragma once

#include <QString>

// The text layer of a PDF as pdftotext (Debian package poppler-utils) reads it, which is what a search or
// a copy in a viewer finds; "<unreadable>" when pdftotext is missing or cannot read the file.
QString pdf_text(const QString& pdf);
