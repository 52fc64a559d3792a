#include "params/RadioGroup.h"

#include "base/ui/FittedText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <vector>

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
    // Shown now rather than when the event loop gets to it, so that the layout places the entry
    // at once and the editor can lay other controls over it.
    b->show();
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
        layout_->addWidget(buttons_.at(i), perColumn > 0 ? i % perColumn : 0,
                           perColumn > 0 ? i / perColumn : 0);
    }
    // A grid keeps the columns it once had; those no longer used get no share of the width.
    for (int c = 0; c < layout_->columnCount(); ++c)
        layout_->setColumnStretch(c, c < columns_ ? 1 : 0);
}

QSize RadioGroup::neededSize() const
{
    const int n = count();
    const int perColumn = n > 0 ? (n + columns_ - 1) / columns_ : 0;
    std::vector<int> widths(static_cast<size_t>(columns_), 0);
    int rowHeight = 0;
    for (int i = 0; i < n; ++i) {
        QRadioButton* b = buttons_.at(i);
        int& w = widths[static_cast<size_t>(i / perColumn)];
        w = std::max(w, b->sizeHint().width());
        rowHeight = std::max(rowHeight, b->fontMetrics().height());
    }
    int width = 0;
    for (int w : widths)
        width += w;
    const QMargins frame = contentsMargins();
    const QMargins inner = layout_->contentsMargins();
    width += frame.left() + frame.right() + inner.left() + inner.right();
    // The caption starts a few pixels in and must end inside the frame.
    width =
        std::max(width, fontMetrics().horizontalAdvance(withoutMnemonics(title())) + 2 * frame.left() + 16);
    const int height = perColumn * rowHeight + frame.top() + frame.bottom() + inner.top() + inner.bottom();
    return {width, height};
}

void RadioGroup::applyLayout()
{
    layout_->activate();
    layout_->setGeometry(contentsRect());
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
