#pragma once

#include <QDate>
#include <QDateEdit>

#include <functional>

// A date box that may be empty. Empty shows no text and reads as an invalid QDate; Delete empties the
// box. Typing a digit into an empty box or stepping it starts from
// today's date; its calendar opens on today's month.
class OptionalDateEdit : public QDateEdit {
    Q_OBJECT
public:
    OptionalDateEdit(const QString& name, std::function<QDate()> today, QWidget* parent = nullptr);

    // The date shown, or an invalid QDate when the box is empty.
    QDate value() const;
    // Shows `date`; an invalid date empties the box.
    void set_value(const QDate& date);
    bool is_empty() const { return value().isNull(); }
    void clear_value() { set_value(QDate()); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    void start_from_today();

    std::function<QDate()> today_;
};
