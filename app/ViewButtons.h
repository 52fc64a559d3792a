#pragma once
// The three view buttons of the top row: program editor, read again from the drive, parameter
// editor. Hidden while the background picture covers the window.

#include <QWidget>

class QToolButton;

namespace quex {

class ViewButtons : public QWidget
{
    Q_OBJECT
public:
    explicit ViewButtons(QWidget* parent);
    QToolButton* programEditor() const { return programEditor_; }
    QToolButton* readAgain() const { return readAgain_; }
    QToolButton* parameterEditor() const { return parameterEditor_; }

private:
    QToolButton* button(int x, const QString& hint, const char* objectName, int standardIcon);
    QToolButton* programEditor_;
    QToolButton* readAgain_;
    QToolButton* parameterEditor_;
};

} // namespace quex
