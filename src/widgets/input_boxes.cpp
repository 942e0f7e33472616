#include "widgets/input_boxes.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

namespace {

bool breaks_the_line(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// Selects the section under the cursor once a click has placed it: the press moves the cursor (and the
// box's current section with it), the release comes after, so the selection is made there.
class SectionClickFilter : public QObject {
public:
    SectionClickFilter(QDateTimeEdit* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const QLineEdit* line = box_->findChild<QLineEdit*>();
            // A drag that selected text keeps its selection.
            if (line && !line->hasSelectedText()) {
                const QDateTimeEdit::Section section = box_->currentSection();
                if (section != QDateTimeEdit::NoSection)
                    box_->setSelectedSection(section);
            }
        }
        return false;
    }

private:
    QDateTimeEdit* box_;
};

} // namespace

QString single_line_text(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (breaks_the_line(c))
            c = u' ';
    }
    return line;
}

void keep_single_line(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        if (std::none_of(text.cbegin(), text.cend(), breaks_the_line))
            return;
        const int cursor = box->cursorPosition();
        box->setText(single_line_text(text));
        box->setCursorPosition(cursor);
    });
}

void select_section_on_click(QDateTimeEdit* box)
{
    if (QLineEdit* line = box->findChild<QLineEdit*>())
        line->installEventFilter(new SectionClickFilter(box));
}
