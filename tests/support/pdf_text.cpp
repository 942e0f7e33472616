#include "pdf_text.h"

#include <QProcess>
#include <QStandardPaths>

QString pdf_text(const QString& pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return QStringLiteral("<unreadable>");
    QProcess reader;
    reader.start(pdftotext, {pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(reader.readAllStandardOutput());
}
