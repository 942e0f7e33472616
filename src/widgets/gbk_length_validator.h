#pragma once

#include <QValidator>

// Refuses any input longer than a number of GBK bytes (a Chinese character counts 2), so an edit box
// keeps at most that many bytes whether the text is typed or pasted.
class GbkLengthValidator : public QValidator {
    Q_OBJECT
public:
    explicit GbkLengthValidator(int max_bytes, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;
    int max_bytes() const { return max_bytes_; }

private:
    int max_bytes_;
};

class QLineEdit;
// Gives the edit box a GbkLengthValidator of max_bytes.
void limit_gbk_length(QLineEdit* edit, int max_bytes);
