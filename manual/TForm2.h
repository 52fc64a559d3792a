#pragma once
// The manual-operation window: jog, reference run, positioning, inputs and outputs. Its
// contents come with the manual-operation feature; here it is the window itself.

#include <QWidget>

namespace quex {

class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

} // namespace quex
