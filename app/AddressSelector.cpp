/*
 * Offers the drive addresses twice, in an editable box and in a list, and keeps both in the same
 * order, so that a row number in one is an index in the other. New addresses go through
 * appendAddress(), which also lets the list grow; takeTypedAddress() first brings a typed text
 * into the list's form. clear() empties the entries but leaves the list's size, which collapse()
 * resets.
 */
#include "app/AddressSelector.h"

#include "base/ui/FittedText.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace quex {

namespace {
constexpr int kLeft = 455;
constexpr int kBoxTop = 20;
constexpr int kListTop = 44;
constexpr int kListWidth = 34; // three digits
// Left of the list, above the right column and below "Program Running": the state picture
// stands right of the list, and a long list only grows to the right.
constexpr QRect kPrompt{360, kListTop, 92, 44};
} // namespace

AddressSelector::AddressSelector(QWidget* parent) : QObject(parent)
{
    box_ = new QComboBox(parent);
    box_->setObjectName(QStringLiteral("Adressbox"));
    box_->setAccessibleName(tr("drive address"));
    box_->setEditable(true);
    box_->setGeometry(kLeft, kBoxTop, 56, 22);

    list_ = new QListWidget(parent);
    list_->setObjectName(QStringLiteral("Adressliste"));
    list_->setAccessibleName(tr("drive addresses"));
    list_->setGeometry(kLeft, kListTop, kListWidth, 0);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);

    prompt_ = new QLabel(QStringLiteral("Bitte Antriebsadresse eingeben"), parent);
    prompt_->setObjectName(QStringLiteral("AdressPrompt"));
    prompt_->setAccessibleName(prompt_->text());
    prompt_->setTextFormat(Qt::PlainText);
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    prompt_->setGeometry(kPrompt);
    shrinkToFit(prompt_);

    // The design carries one placeholder entry, which start-up removes.
    box_->addItem(QStringLiteral("1"));
    list_->addItem(QStringLiteral("1"));
    setChoiceVisible(false);
}

void AddressSelector::clear()
{
    box_->clear();
    list_->clear();
}

void AddressSelector::collapse()
{
    // Sets the width back too, as a long list may have been widened to kWideWidth.
    list_->setGeometry(kLeft, kListTop, kListWidth, 0);
}

void AddressSelector::setChoiceVisible(bool visible)
{
    box_->setVisible(visible);
    list_->setVisible(visible);
    prompt_->setVisible(visible);
}

void AddressSelector::appendAddress(const QString& address)
{
    list_->addItem(address);
    box_->addItem(address);
    // Each address adds 15 pixels: the twelfth takes the list from 165 to 180, and from the
    // thirteenth on only the width is set, to 50.
    if (list_->height() >= kMaxHeight) {
        list_->resize(kWideWidth, list_->height());
    } else {
        list_->resize(list_->width(), list_->height() + kRowHeight);
    }
}

int AddressSelector::takeTypedAddress(int boxIndex)
{
    const QString typed = box_->itemText(boxIndex).trimmed();
    {
        const QSignalBlocker quiet(box_);
        box_->removeItem(boxIndex); // put back below as the list writes it, if it is an address
    }
    bool digits = !typed.isEmpty();
    for (const QChar c : typed)
        digits = digits && c >= u'0' && c <= u'9';
    // The length is checked before toInt(), so a long run of digits cannot overflow: "007" gives
    // 7, while "1000" gives 0 and is refused below.
    const int number = digits && typed.size() <= 3 ? typed.toInt() : 0;
    if (number < 1 || number > kMaxAddress)
        return -1;
    const QString address = QString::number(number);
    // The match is exact, or "1" would also find "12"; a known address is selected and not added
    // twice.
    const QList<QListWidgetItem*> known = list_->findItems(address, Qt::MatchExactly);
    if (known.isEmpty())
        appendAddress(address);
    const int row = known.isEmpty() ? list_->count() - 1 : list_->row(known.first());
    const QSignalBlocker quiet(box_);
    box_->setCurrentIndex(row);
    return row;
}

void AddressSelector::showAddress(const QString& address)
{
    // Changes only the text field; the entries and the current index stay as they are.
    box_->setEditText(address);
}

} // namespace quex
