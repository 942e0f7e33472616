/*
 * Fills a modal dialog with three centred labels and an OK button that closes it; the widgets are
 * children of the dialog, so they are destroyed with it.
 */
#include "app/about_box.h"

#include "platform/fonts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于..."));
    setModal(true);
    auto* product = new QLabel(QStringLiteral("Velmora"), this);
    product->setFont(mapped_font(QStringLiteral("华文彩云"), 24, true));
    product->setAlignment(Qt::AlignCenter);
    // VELMORA_VERSION must expand to a string literal, as QStringLiteral does its work at compile
    // time and takes no variable.
    auto* version = new QLabel(QStringLiteral("版本 ") + QStringLiteral(VELMORA_VERSION), this);
    version->setAlignment(Qt::AlignCenter);
    auto* purpose = new QLabel(QStringLiteral("二手车交易税款代征及通用完税证管理"), this);
    purpose->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addWidget(purpose);
    layout->addWidget(buttons);
}
