#pragma once

// Drives the certificate form in tests as an operator does: controls found by their names, cells typed
// through the grid, menu items triggered by their captions.

#include "certificates/certificate_form.h"
#include "fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// One item row's transaction amount, taxable amount and amount paid (columns 3, 4 and 7).
using Amounts = QStringList;

// The form opened as the program opens it, with its controls found by their names.
class Form {
public:
    explicit Form(TestProgram& program) : form(std::make_unique<CertificateForm>(*program.context))
    {
        form->show();
    }

    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        T* found = form->findChild<T*>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }

    QString text(const QString& name) const
    {
        if (auto* edit = form->findChild<QLineEdit*>(name))
            return edit->text();
        if (auto* combo = form->findChild<QComboBox*>(name))
            return combo->currentText();
        if (auto* label = form->findChild<QLabel*>(name))
            return label->text();
        return QStringLiteral("<no control %1>").arg(name);
    }

    void set_text(const QString& name, const QString& text) const { control<QLineEdit>(name)->setText(text); }
    void click(const QString& name) const { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    QTableWidget* grid() const { return control<QTableWidget>(QStringLiteral("表格1")); }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = grid()->item(row, column);
        return item ? item->text() : QString();
    }

    Amounts amounts(int row) const { return {cell(row, 3), cell(row, 4), cell(row, 7)}; }

    // The operator types `text` into a cell: the cursor goes to the cell and the cell's text changes,
    // which the grid reports as an edit of the cursor cell.
    void type_cell(int row, int column, const QString& text) const
    {
        grid()->setCurrentCell(row, column);
        QTableWidgetItem* item = grid()->item(row, column);
        QVERIFY2(item, "the cell has no item");
        item->setText(text);
    }

    void trigger_menu(const QString& caption) const
    {
        for (QAction* action : form->findChildren<QAction*>()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no menu item %1").arg(caption)));
    }

    QAction* menu_action(const QString& caption) const
    {
        for (QAction* action : form->findChildren<QAction*>()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }

    QColor background(const QString& name) const { return control(name)->palette().color(QPalette::Base); }

    // The texts of the voucher list (表格2), read as any reader of the control reads them: through its
    // model, with the rows that the model reads on demand fetched to its end.
    QStringList voucher_list() const
    {
        QAbstractItemModel* model = control<QAbstractItemView>(QStringLiteral("表格2"))->model();
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }

    std::unique_ptr<CertificateForm> form;
};
