#pragma once
// The link state at the right of the top row: the baud-rate label (port, rate and "address"),
// the address label beside it (red, bold) and the 65 x 65 state picture below them.

#include <QObject>

class QColor;
class QLabel;
class QWidget;

namespace quex {

class LinkStatusPanel : public QObject
{
    Q_OBJECT
public:
    explicit LinkStatusPanel(QWidget* parent);

    QLabel* baudLabel() const { return baud_; }
    QLabel* addressLabel() const { return address_; }
    QLabel* statePicture() const { return picture_; }

    /// Text and background of a label; an invalid colour gives the window colour.
    static void setLabel(QLabel* label, const QString& text, const QColor& background);

private:
    QLabel* baud_;
    QLabel* address_;
    QLabel* picture_;
};

} // namespace quex
