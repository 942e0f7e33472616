#pragma once

// Acts on the next window of type T that is shown (a modal dialog run with exec() in the program), as
// soon as it is visible, while the driver lives. A window still open after the action is closed, so
// that no test waits forever; the test's own checks then show what went wrong.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template <typename T>
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(T&)> act) : timer_(std::make_unique<QTimer>()), acted_(std::make_shared<int>(0))
    {
        timer_->setInterval(10);
        QTimer* timer = timer_.get();
        QObject::connect(timer, &QTimer::timeout, timer, [timer, acted = acted_, act = std::move(act)] {
            T* window = visible_window();
            if (!window)
                return;
            timer->stop();
            ++*acted;
            act(*window);
            if (window->isVisible()) {
                qWarning("a %s is still open after the test's action; closing it", window->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->done(QDialog::Rejected);
                else
                    window->close();
            }
        });
        timer->start();
    }

    // How many windows the driver acted on (0 or 1).
    int acted() const { return *acted_; }

    static T* visible_window()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
                return window;
        }
        return nullptr;
    }

private:
    std::unique_ptr<QTimer> timer_;
    std::shared_ptr<int> acted_;
};
