#pragma once
// The work area at the left of the main window: the parameter table or the program editor fill
// it (never both), with the editor's line and column display below.

#include <QWidget>

class QLabel;

namespace quex {

class WorkArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRect kGeometry{8, 48, 350, 345};

    explicit WorkArea(QWidget* parent);
    /// The editor's "line: column" display below the area; hidden until the editor shows it.
    QLabel* cursorDisplay() const { return cursorDisplay_; }

private:
    QLabel* cursorDisplay_;
};

} // namespace quex
