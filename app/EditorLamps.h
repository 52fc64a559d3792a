#pragma once
// The two status lamps of the program editor at the left of the top row. The editor decides
// what they show; here they are two small round lamps that can be lit in a colour.

#include <QWidget>

class QLabel;

namespace quex {

class EditorLamps : public QWidget
{
    Q_OBJECT
public:
    explicit EditorLamps(QWidget* parent);
    QLabel* left() const { return left_; }
    QLabel* right() const { return right_; }
    /// Lights a lamp; an invalid colour turns it off (grey).
    static void light(QLabel* lamp, const QColor& colour);

private:
    QLabel* left_;
    QLabel* right_;
};

} // namespace quex
