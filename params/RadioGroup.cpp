#include "params/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace quex {

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), layout_(new QGridLayout(this)), group_(new QButtonGroup(this))
{
    layout_->setContentsMargins(4, 2, 4, 2);
    layout_->setSpacing(0);
    setAccessibleName(tr("choice"));
    // Stacked groups (P147) stand over the top row of the window: each covers what lies below.
    setAutoFillBackground(true);
}

void RadioGroup::addItem(const QString& text)
{
    auto* b = new QRadioButton(text, this);
    b->setAccessibleName(text);
    group_->addButton(b, static_cast<int>(buttons_.size()));
    buttons_.append(b);
    relayout();
}

void RadioGroup::clearItems()
{
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < count() ? buttons_.at(index)->text() : QString();
}

QRadioButton* RadioGroup::button(int index) const
{
    return index >= 0 && index < count() ? buttons_.at(index) : nullptr;
}

void RadioGroup::setColumns(int columns)
{
    columns_ = qMax(1, columns);
    relayout();
}

void RadioGroup::relayout()
{
    const int n = count();
    const int perColumn = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) {
        layout_->removeWidget(buttons_.at(i));
        layout_->addWidget(buttons_.at(i), perColumn > 0 ? i % perColumn : 0, perColumn > 0 ? i / perColumn : 0);
    }
}

int RadioGroup::itemIndex() const
{
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (QRadioButton* b = button(index)) {
        b->setChecked(true);
        return;
    }
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_)
        b->setChecked(false);
    group_->setExclusive(true);
}

} // namespace quex
