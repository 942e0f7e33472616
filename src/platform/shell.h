#pragma once

#include <QString>

// Opens a document with the program the desktop associates with it.
class ShellService {
public:
    virtual ~ShellService() = default;
    virtual bool open_document(const QString& path) = 0;
};

class QtShellService : public ShellService {
public:
    bool open_document(const QString& path) override;
};
