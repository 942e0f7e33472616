/*
 * Lays out a path box with its buttons and runs one job on the chosen path, reporting the outcome
 * in a message box. A derived class supplies the wording, the path question and the job; the slots
 * here decide when each is called. browse() fills the box and start() reads it again, so a typed
 * path works as well as a picked one. busy_ is set only while the job runs and turns the slots
 * away.
 */
#include "maintenance/archive_dialog.h"

#include "core/app_context.h"
#include "widgets/controls.h"
#include "platform/message_box.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps its own copy of the texts, as start() needs the messages long after the caller's temporary
// is gone.
ArchiveDialog::ArchiveDialog(AppContext& context, const Texts& texts, QWidget* parent)
    : QDialog(parent), context_(context), texts_(texts)
{
    setWindowTitle(texts.title);
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(texts.picture).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* instruction = new QLabel(texts.instruction, this);
    instruction->setWordWrap(true);

    auto* group = new QGroupBox(this);
    path_box_ = named_edit(texts.box_name, group);
    path_box_->setMinimumWidth(260);
    auto* browse_button = caption_button(QStringLiteral("浏览"), group);
    auto* group_layout = new QHBoxLayout(group);
    group_layout->addWidget(new QLabel(texts.box_name + QStringLiteral("："), group));
    group_layout->addWidget(path_box_, 1);
    group_layout->addWidget(browse_button);

    auto* start_button = caption_button(texts.start_caption, this);
    auto* close_button = caption_button(QStringLiteral("关 闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start_button);
    buttons->addWidget(close_button);

    auto* right = new QVBoxLayout;
    right->addWidget(instruction);
    right->addWidget(group);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);

    connect(browse_button, &QPushButton::clicked, this, &ArchiveDialog::browse);
    connect(start_button, &QPushButton::clicked, this, &ArchiveDialog::start);
    connect(close_button, &QPushButton::clicked, this, &ArchiveDialog::leave);
}

void ArchiveDialog::browse()
{
    if (busy_)
        return;
    // A cancelled dialog leaves the box as it was.
    const QString path = ask_path();
    if (!path.isEmpty())
        path_box_->setText(path);
}

void ArchiveDialog::start()
{
    if (busy_)
        return;
    MessageBoxService& messages = *context_.services.messages;
    // Blanks around the path are dropped first, so a box holding only spaces counts as empty.
    const QString path = path_box_->text().trimmed();
    if (path.isEmpty()) {
        messages.show(this, texts_.empty_message, MessageButtons::Ok, MessageIcon::Error, QStringLiteral("错误"));
        return;
    }
    // The job may process pending events, and a second click on the start button would then
    // re-enter this slot; the flag makes that call return at once.
    busy_ = true;
    const bool ok = run(path);
    busy_ = false;
    messages.show(this, ok ? texts_.success : texts_.failure);
}

void ArchiveDialog::leave()
{
    // The base class must be named: a plain reject() would call the override below, which calls
    // leave() again without end.
    if (!busy_)
        QDialog::reject();
}

void ArchiveDialog::reject()
{
    // Esc and the close box end up here; they wait for running work like 关 闭 does.
    leave();
}
