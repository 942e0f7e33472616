#pragma once

// Driving the modal windows that the program runs with exec() while a test waits in that call:
//  - ModalDriver<T> acts on the next visible window of type T while the driver lives;
//  - on_next_modal<T> acts on the next active modal window of type T;
//  - ModalCloser closes whatever modal window is still open after a while.
// A window still open after an action is closed, so that no test waits forever; the test's own checks
// then show what went wrong.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Closes a window that a test left open, with a warning naming it.
inline void close_left_open(QWidget* window)
{
    qWarning("closing a modal window left open: %s", window->metaObject()->className());
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else
        window->close();
}

// Runs `act` on the next modal window of type T once it is the active modal window (checked every few
// milliseconds for up to `timeout_ms`). A window `act` leaves open is closed 5 s later.
template <typename T>
void on_next_modal(std::function<void(T&)> act, int timeout_ms = 5000)
{
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, waited, act, timeout_ms] {
        *waited += 5;
        if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            const QPointer<T> opened(window);
            QTimer::singleShot(5000, qApp, [opened] {
                if (opened && opened->isVisible())
                    close_left_open(opened);
            });
            act(*window);
            return;
        }
        if (*waited >= timeout_ms) {
            timer->stop();
            timer->deleteLater();
            qWarning("no modal window of the expected type opened");
        }
    });
    timer->start(5);
}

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

// Closes every modal window still open after `milliseconds`, so that a test never waits forever.
class ModalCloser {
public:
    explicit ModalCloser(int milliseconds)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            while (QWidget* modal = QApplication::activeModalWidget())
                close_left_open(modal);
        });
        timer_.start(milliseconds);
    }

private:
    QTimer timer_;
};
