/*
 * Wraps Qt's static file dialogs and returns the chosen path with the platform's native
 * separators, which are backslashes on Windows. A cancelled dialog gives an empty string, which
 * the conversion leaves empty.
 */
#include "platform/file_dialogs.h"

#include <QDir>
#include <QFileDialog>

QString QtFileDialogService::open_file(QWidget* parent, const QString& caption, const QString& filter)
{
    return QDir::toNativeSeparators(QFileDialog::getOpenFileName(parent, caption, QString(), filter));
}

QString QtFileDialogService::save_file(QWidget* parent, const QString& caption, const QString& filter,
                                       const QString& suggested_name)
{
    // Qt takes the suggested name in its directory argument and preselects the file.
    return QDir::toNativeSeparators(QFileDialog::getSaveFileName(parent, caption, suggested_name, filter));
}

QString QtFileDialogService::choose_folder(QWidget* parent, const QString& prompt)
{
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(parent, prompt));
}

QString QtFileDialogService::save_file_unconfirmed(QWidget* parent, const QString& caption, const QString& filter,
                                                   const QString& suggested_name)
{
    // The null pointer skips the selected-filter output to reach the options argument.
    return QDir::toNativeSeparators(QFileDialog::getSaveFileName(parent, caption, suggested_name, filter, nullptr,
                                                                 QFileDialog::DontConfirmOverwrite));
}
