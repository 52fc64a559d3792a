#pragma once
// A titled group of exclusive choices laid out in one or more columns, with the selected
// entry as an index (-1 for none).

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace quex {

class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void addItem(const QString& text);
    void clearItems();
    int count() const { return static_cast<int>(buttons_.size()); }
    QString itemText(int index) const;
    QRadioButton* button(int index) const;

    /// Entries fill the columns top to bottom, the first column first.
    void setColumns(int columns);
    int columns() const { return columns_; }

    /// The size in which every entry and the title show whole, one text line per row, in the
    /// current columns.
    QSize neededSize() const;
    /// Lays the entries out at once (the editor places other controls by their geometry).
    void applyLayout();

    int itemIndex() const;
    /// An index outside the entries selects none.
    void setItemIndex(int index);

private:
    void relayout();

    QGridLayout* layout_;
    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
    int columns_ = 1;
};

} // namespace quex
