#include "manual/StatusDisplay.h"

#include "base/ui/FittedText.h"
#include "manual/StatePictures.h"
#include "manual/TForm2.h"

#include <QLabel>
#include <QPushButton>

namespace quex {

namespace {

/// Most replies repeat what is shown; leaving the label alone then saves a repaint.
void setText(QLabel* label, const QString& text)
{
    if (label && label->text() != text)
        label->setText(text);
}

} // namespace

StatusDisplay::StatusDisplay(TForm2& form, MainWindowParts main) : form_(form), main_(main) {}

void StatusDisplay::showPosition(const QString& text)
{
    setText(main_.position, text);
    setText(form_.positionValue(), text);
}

void StatusDisplay::showAdc(const QString& text)
{
    setText(form_.adcValue(), text);
}

void StatusDisplay::showInPosition(const QString& text)
{
    setText(form_.inPositionLabel(), text);
}

// The error and warning lines sit between the window's edge and the inputs: a long text takes
// a smaller font, and is elided with the whole text on the pointer only beyond that.
void StatusDisplay::showErrorText(const QString& text)
{
    if (form_.errorLabel()->text() != text && form_.errorLabel()->toolTip() != text)
        setFittedText(form_.errorLabel(), text);
}

void StatusDisplay::showWarningText(const QString& text)
{
    if (form_.warningLabel()->text() != text && form_.warningLabel()->toolTip() != text)
        setFittedText(form_.warningLabel(), text);
}

void StatusDisplay::showInput(int n, bool on)
{
    if (n >= 1 && n <= TForm2::kInputs)
        setText(form_.inputValue(n), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void StatusDisplay::showOutput(int n, bool on)
{
    if (n < 1 || n > TForm2::kOutputs)
        return;
    setText(form_.outputValue(n), on ? QStringLiteral("1") : QStringLiteral("0"));
    QPushButton* b = form_.outputButton(n);
    if (b->font().bold() != on) {
        QFont f = b->font();
        f.setBold(on);
        b->setFont(f);
    }
}

void StatusDisplay::showRegister(int r, const QString& text)
{
    setText(form_.registerLabel(r), text);
}

void StatusDisplay::setProgramRunningVisible(bool visible)
{
    if (main_.programRunning && main_.programRunning->isHidden() == visible)
        main_.programRunning->setVisible(visible);
}

void StatusDisplay::setPictureVisible(StatePicture picture, bool visible)
{
    if (main_.pictures)
        main_.pictures->setPictureVisible(picture, visible);
}

} // namespace quex
