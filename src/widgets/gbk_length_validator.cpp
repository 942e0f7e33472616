/*
 * Counts the GBK bytes of the whole candidate text at each validation, so a paste that would
 * exceed the limit is refused entirely, not cut short.
 */
#include "widgets/gbk_length_validator.h"

#include "platform/gbk.h"

#include <QLineEdit>

GbkLengthValidator::GbkLengthValidator(int max_bytes, QObject* parent) : QValidator(parent), max_bytes_(max_bytes)
{
}

QValidator::State GbkLengthValidator::validate(QString& input, int&) const
{
    return gbk_byte_count(input) <= max_bytes_ ? Acceptable : Invalid;
}

void limit_gbk_length(QLineEdit* edit, int max_bytes)
{
    edit->setValidator(new GbkLengthValidator(max_bytes, edit));
}
