#include "widgets/input_boxes.h"

#include "store/ini_file.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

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

void keep_single_line(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        // The same rule as an item of the ini file, where the collecting authority goes too.
        const QString line = ini_single_line(text);
        if (line == text)
            return;
        const int cursor = box->cursorPosition();
        box->setText(line);
        box->setCursorPosition(cursor);
    });
}

void select_section_on_click(QDateTimeEdit* box)
{
    if (QLineEdit* line = box->findChild<QLineEdit*>())
        line->installEventFilter(new SectionClickFilter(box));
}
