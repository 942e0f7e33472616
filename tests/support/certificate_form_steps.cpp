/*
 * Brings a test program to the point where a certificate can be saved or printed. Sign-in goes
 * straight into the context, stock through a separate database handle, and the certificate through
 * the form's own controls.
 */
#include "certificate_form_steps.h"

#include "certificate_helpers.h"

#include "store/database.h"

#include <QtTest>

void start_signed_in(TestProgram& program, const QString& operator_name)
{
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    program.context->state.current_operator = operator_name;
    program.context->state.unit_name = QStringLiteral("示范二手车交易市场");
}

bool stock_receipt_form(TestProgram& program, const QString& number)
{
    const auto db = program.open_database();
    return db && insert_receipt_form(*db, number);
}

void begin_new_certificate(Form& form, const QString& receipt_number, const QString& invoice_number,
                           const QString& taxpayer)
{
    form.click(QStringLiteral("添加通用完税证按钮"));
    // Tests for null, not empty: an empty but non-null number is still typed and replaces the
    // proposed one.
    if (!receipt_number.isNull())
        form.set_text(QStringLiteral("票据号框"), receipt_number);
    form.set_text(QStringLiteral("发票号框"), invoice_number);
    form.set_text(QStringLiteral("纳税人代码框"), QStringLiteral("330100199001010011"));
    form.set_text(QStringLiteral("纳税人名称框"), taxpayer);
}
