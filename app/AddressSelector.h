#pragma once
// The address choice of the top row: the address box (a drop-down the user can also type into),
// the address list below it and the prompt beside the list. The list starts with no height and
// grows with every address; past 170 pixels it widens instead and pushes the prompt aside.

#include "app/QuexIni.h"

#include <QObject>

class QComboBox;
class QLabel;
class QListWidget;
class QWidget;

namespace quex {

class AddressSelector
    : public QObject
    , public AddressSink
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 15;
    static constexpr int kMaxHeight = 170;
    static constexpr int kWideWidth = 50; // three digits beside the scroll bar

    explicit AddressSelector(QWidget* parent);

    QComboBox* box() const { return box_; }
    QListWidget* list() const { return list_; }
    QLabel* prompt() const { return prompt_; }

    /// Empties box and list (also of the entry they carry from the design).
    void clear();
    /// Gives the list no height again (it grows anew with the next addresses).
    void collapse();
    /// Shows or hides box, list and prompt together.
    void setChoiceVisible(bool visible);

    /// Enter in the box's text field put a typed text in at boxIndex. It stays only as a
    /// drive address (a number from 1 to kMaxAddress, written as the list writes it), and then
    /// in the list too, so that both hold the same addresses in the same order. Returns the
    /// list row of that address, or -1 when the text is none (it is taken out of the box).
    int takeTypedAddress(int boxIndex);
    static constexpr int kMaxAddress = 255;

    void appendAddress(const QString& address) override;
    void showAddress(const QString& address) override;

private:
    QComboBox* box_;
    QListWidget* list_;
    QLabel* prompt_;
};

} // namespace quex
