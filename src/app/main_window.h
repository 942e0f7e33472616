#pragma once

#include <QMainWindow>

struct AppContext;

// The first window of the program; closing it ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};
