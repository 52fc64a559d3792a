#pragma once
// The column to the right of the work area. It holds, top to bottom, the editor buttons, the
// parameter buttons, the position display, the terminal and the parameter editors; each
// feature fills its own group. Only the position display is built here.

#include <QWidget>

class QLabel;

namespace quex {

class RightColumn : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRect kGeometry{366, 88, 276, 305};

    explicit RightColumn(QWidget* parent);

    QWidget* editorButtons() const { return editorButtons_; }
    QWidget* parameterButtons() const { return parameterButtons_; }
    /// Caption "Position" and the value; hidden while the background picture shows.
    QWidget* positionDisplay() const { return positionDisplay_; }
    QLabel* positionValue() const { return positionValue_; }
    QWidget* terminal() const { return terminal_; }
    QWidget* parameterEditors() const { return parameterEditors_; }
    /// Hides every editor placed in the parameter-editor area.
    void hideParameterEditors();

private:
    QWidget* group(const char* objectName, const QString& accessibleName);
    QWidget* editorButtons_;
    QWidget* parameterButtons_;
    QWidget* positionDisplay_;
    QLabel* positionValue_;
    QWidget* terminal_;
    QWidget* parameterEditors_;
};

} // namespace quex
