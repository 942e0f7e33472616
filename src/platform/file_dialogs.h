#pragma once

#include <QString>

class QWidget;

// Open-file, save-file and folder dialogs. An empty result means the user cancelled.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual QString open_file(QWidget* parent, const QString& caption, const QString& filter = QString()) = 0;
    virtual QString save_file(QWidget* parent, const QString& caption, const QString& filter = QString(),
                              const QString& suggested_name = QString()) = 0;
    virtual QString choose_folder(QWidget* parent, const QString& prompt) = 0;
    // A save dialog that does not ask itself whether an existing file may be replaced: the caller asks.
    virtual QString save_file_unconfirmed(QWidget* parent, const QString& caption, const QString& filter,
                                          const QString& suggested_name = QString())
    {
        return save_file(parent, caption, filter, suggested_name);
    }
};

class QtFileDialogService : public FileDialogService {
public:
    QString open_file(QWidget* parent, const QString& caption, const QString& filter) override;
    QString save_file(QWidget* parent, const QString& caption, const QString& filter,
                      const QString& suggested_name) override;
    QString choose_folder(QWidget* parent, const QString& prompt) override;
    QString save_file_unconfirmed(QWidget* parent, const QString& caption, const QString& filter,
                                  const QString& suggested_name) override;
};
