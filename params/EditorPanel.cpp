/*
 * Builds the controls for editing a value once, as children of the client area, and afterwards
 * only shows, hides, fills and moves them. closeAll() is the resting state that the constructor
 * also ends in. After a caller has shown and filled the controls of an editor, fitOpenEditor()
 * widens them for their texts and puts the confirm panel below them. The fitting steps look at
 * which controls are hidden, so visibility has to be settled first, and coverEntry() has to come
 * after them because it copies a button's final position.
 */
#include "params/EditorPanel.h"

#include "params/RadioGroup.h"

#include "base/ui/FittedText.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace quex {

namespace {

constexpr int kLeft = 416;
// The right edge is 416 + 226 = 642; fitting keeps it and lets controls grow to the left.
constexpr int kWidth = 226;
constexpr int kBoxHeight = 16;
constexpr int kNarrowBox = 85;
constexpr int kWideBox = 175;
constexpr char kHelpProperty[] = "helpContext";
constexpr int kBoxTop = 18; // below the group's caption
constexpr int kBoxMargin = 8; // left of a column and between columns
constexpr int kGroupFoot = 6; // below the last row of boxes

/// A control's left edge when it needs width: it keeps its right edge and grows to the left,
/// as far as the editor area reaches (a control placed further left stays where it is).
int grownLeft(const QRect& r, int width)
{
    // Enough room already: the control is not shrunk.
    if (width <= r.width())
        return r.x();
    // QRect::right() is x + width - 1, hence the + 1. For x = 416, width 226 and a needed width of
    // 300 the edge moves to 642 - 300 = 342, or to kAreaLeft if that is further right.
    return std::min(r.x(), std::max(r.right() + 1 - width, EditorPanel::kAreaLeft));
}

} // namespace

EditorPanel::EditorPanel(QWidget* clientArea) : QObject(clientArea)
{
    valueBox_ = new QGroupBox(QStringLiteral("     Neuer Wert"), clientArea);
    valueBox_->setObjectName(QStringLiteral("NeuerWert"));
    // The visible title starts with blanks, so the accessible name is given without them.
    valueBox_->setAccessibleName(QStringLiteral("Neuer Wert"));
    valueBox_->setGeometry(kLeft, kChoiceList.y(), kWidth, 56);
    valueEdit_ = new QLineEdit(valueBox_);
    valueEdit_->setObjectName(QStringLiteral("WertEingabe"));
    valueEdit_->setAccessibleName(tr("new value"));
    valueEdit_->setGeometry(8, 22, kWidth - 16, 24);
    valueEdit_->installEventFilter(this);

    choiceList_ = new RadioGroup(clientArea);
    choiceList_->setObjectName(QStringLiteral("Auswahlliste"));
    for (int i = 0; i < kExtraGroups; ++i) {
        extra_[static_cast<size_t>(i)] = new RadioGroup(clientArea);
        extra_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Auswahl%1").arg(i + 2));
    }

    checkGroup_ = new QGroupBox(clientArea);
    checkGroup_->setObjectName(QStringLiteral("Bitfeld"));
    checkGroup_->setAccessibleName(tr("bits"));
    for (int bit = 0; bit < kBoxes; ++bit) {
        auto* box = new QCheckBox(checkGroup_);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(bit + 1));
        const int column = bit / 8;
        // Eight boxes to a column: bit 9 gets column 1, row 1, so x = 8 + 93 = 101 and y = 18 + 16
        // = 34.
        box->setGeometry(8 + column * (kNarrowBox + 8), 18 + (bit % 8) * kBoxHeight, kWideBox, kBoxHeight);
        boxes_[static_cast<size_t>(bit)] = box;
    }

    panel_ = new QFrame(clientArea);
    panel_->setObjectName(QStringLiteral("BestaetigungsFeld"));
    panel_->setFrameShape(QFrame::Panel);
    ok_ = new QPushButton(QStringLiteral("OK"), clientArea);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setAccessibleName(QStringLiteral("OK"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), clientArea);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    cancel_->setAccessibleName(QStringLiteral("Cancel"));
    connect(ok_, &QPushButton::clicked, this, &EditorPanel::okRequested);
    connect(cancel_, &QPushButton::clicked, this, &EditorPanel::cancelRequested);

    for (int i = 0; i < 2; ++i) {
        auto* s = new QFrame(clientArea);
        s->setObjectName(QStringLiteral("Abdeckung%1").arg(i + 1));
        // In the background colour of the list it lies on, so that the entry under it is not seen.
        s->setAutoFillBackground(true);
        // Just a starting place; coverEntry() sets the real one.
        s->setGeometry(520, 254, 100, 18);
        strips_[static_cast<size_t>(i)] = s;
    }
    closeAll();
}

// Box n shows bit n: v = 5 checks boxes 0 and 2 and unchecks the others. Bits from kBoxes upwards
// have no box and are dropped.
void EditorPanel::checkbox_werte(int v)
{
    for (int bit = 0; bit < kBoxes; ++bit)
        boxes_[static_cast<size_t>(bit)]->setChecked((v >> bit) & 1);
}

// Hidden boxes count too, so a bit set through checkbox_werte() survives even when its box is not
// shown.
int EditorPanel::checkedBits() const
{
    int sum = 0;
    for (int bit = 0; bit < kBoxes; ++bit)
        if (boxes_[static_cast<size_t>(bit)]->isChecked())
            sum |= 1 << bit;
    return sum;
}

void EditorPanel::setFirstColumnWidth(int width)
{
    for (int bit = 0; bit < 8; ++bit) {
        QCheckBox* b = boxes_[static_cast<size_t>(bit)];
        b->resize(width, b->height());
    }
}

// Switches the boxes from index 8 on. While they show, the first column has to be narrow: it then
// ends at 8 + 85 = 93, before the second column at 101.
void EditorPanel::checkbox10_17_visible(bool show)
{
    for (int bit = 8; bit < kBoxes; ++bit)
        boxes_[static_cast<size_t>(bit)]->setVisible(show);
    setFirstColumnWidth(show ? kNarrowBox : kWideBox);
}

// The buttons are siblings of the frame, not its children, so they are placed in client area
// coordinates and must be moved along with it.
void EditorPanel::placeConfirm(int panelTop, int buttonTop)
{
    panel_->setGeometry(kLeft, panelTop, kWidth, 33);
    ok_->setGeometry(kLeft + 8, buttonTop, 75, 20);
    cancel_->setGeometry(kLeft + kWidth - 83, buttonTop, 75, 20);
}

// Undoes what fitting did to the choice list and the check group, which would otherwise keep the
// size of the last editor.
void EditorPanel::placeStandard()
{
    choiceList_->setGeometry(kChoiceList);
    choiceList_->setColumns(1);
    checkGroup_->setGeometry(kLeft, kCheckGroupTop, kWidth, 145);
}

void EditorPanel::fitChoice(RadioGroup* group)
{
    // isHidden() tells whether the control itself was hidden, so fitting also works before the
    // window is on screen.
    if (group->isHidden() || group->count() == 0)
        return;
    constexpr int widest = kAreaRight - kAreaLeft;
    QSize need = group->neededSize();
    // Entries side by side that the area cannot hold go below each other.
    if (need.width() > std::max(widest, group->width()) && group->columns() > 1) {
        group->setColumns(1);
        need = group->neededSize();
    }
    const QRect r = group->geometry();
    int left = grownLeft(r, need.width());
    const int height = std::max(r.height(), need.height());
    int top = r.y();
    // A group that would reach below the lowest place of the confirm panel is moved up, but not
    // above the client area.
    if (top + height > kLowestPanelTop) {
        top = std::max(0, kLowestPanelTop - height);
        left = std::min(left, kAreaLeft); // risen over the right column: covers its controls whole
    }
    group->setGeometry(left, top, r.right() + 1 - left, height);
    group->applyLayout();
    for (int i = 0; i < group->count(); ++i)
        setFittedText(group->button(i), group->button(i)->text());
}

void EditorPanel::fitCheckGroup()
{
    if (checkGroup_->isHidden())
        return;
    // One box stands for the whole second column, whose boxes are switched together.
    const bool twoColumns = !boxes_[kBoxes / 2]->isHidden();
    // The last shown box counts, not the number shown: with boxes 0, 1 and 4 visible, five rows
    // are needed, since boxes keep their places.
    int rows = 0;
    for (int bit = 0; bit < kBoxes / 2; ++bit)
        if (!boxes_[static_cast<size_t>(bit)]->isHidden())
            rows = bit + 1;
    const auto needed = [this](int first) {
        int w = 0;
        for (int bit = first; bit < first + kBoxes / 2; ++bit)
            if (QCheckBox* b = boxes_[static_cast<size_t>(bit)]; !b->isHidden())
                w = std::max(w, b->sizeHint().width());
        return w;
    };
    constexpr int widest = kAreaRight - kAreaLeft;
    int columnWidth = 0;
    if (twoColumns) {
        // Two equal columns that fill the group, wider where a name needs it.
        const int cap = (widest - 3 * kBoxMargin) / 2;
        // The least width is (226 - 24) / 2 = 101, which gives a group of 2 * (101 + 8) + 8 = 226,
        // exactly kWidth.
        columnWidth = std::min(cap, std::max({needed(0), needed(kBoxes / 2), (kWidth - 3 * kBoxMargin) / 2}));
    } else {
        // The present width of the first box is the minimum here, so a width set through
        // setFirstColumnWidth() is kept.
        columnWidth = std::min(widest - 2 * kBoxMargin, std::max(needed(0), boxes_[0]->width()));
    }
    for (int bit = 0; bit < kBoxes; ++bit) {
        QCheckBox* b = boxes_[static_cast<size_t>(bit)];
        const int column = bit / (kBoxes / 2);
        b->setGeometry(kBoxMargin + column * (columnWidth + kBoxMargin),
                       kBoxTop + (bit % (kBoxes / 2)) * kBoxHeight, columnWidth, kBoxHeight);
        if (!b->isHidden())
            setFittedText(b, b->text()); // a bit name from the drive may still be too long
    }
    const int columns = twoColumns ? 2 : 1;
    const QRect r = checkGroup_->geometry();
    const int width = columns * (columnWidth + kBoxMargin) + kBoxMargin;
    const int left = grownLeft(r, width);
    // Eight rows need 18 + 128 + 6 = 152, which is more than the standard height of 145.
    const int height = std::max(r.height(), kBoxTop + rows * kBoxHeight + kGroupFoot);
    const int top = std::min(r.y(), std::max(0, kLowestPanelTop - height));
    checkGroup_->setGeometry(left, top, r.right() + 1 - left, height);
}

void EditorPanel::fitOpenEditor()
{
    fitChoice(choiceList_);
    for (RadioGroup* g : extra_)
        fitChoice(g);
    // Groups stacked for one parameter share one left edge, that of the widest.
    std::vector<RadioGroup*> groups;
    int commonLeft = kAreaRight;
    if (!choiceList_->isHidden())
        groups.push_back(choiceList_);
    for (RadioGroup* g : extra_)
        if (!g->isHidden())
            groups.push_back(g);
    for (RadioGroup* g : groups)
        commonLeft = std::min(commonLeft, g->x());
    if (groups.size() > 1)
        for (RadioGroup* g : groups)
            if (g->x() != commonLeft) {
                // Only the left edge moves; the right edge stays, and the buttons are laid out
                // again for the new width.
                g->setGeometry(commonLeft, g->y(), g->geometry().right() + 1 - commonLeft, g->height());
                g->applyLayout();
            }
    fitCheckGroup();
    // Starting from the panel's present place means that it moves down for a tall editor but not
    // up for a short one.
    int lowest = panel_->y();
    for (QWidget* w : std::initializer_list<QWidget*>{valueBox_, choiceList_, checkGroup_})
        if (!w->isHidden())
            lowest = std::max(lowest, w->geometry().bottom() + 1);
    for (RadioGroup* g : extra_)
        if (!g->isHidden())
            lowest = std::max(lowest, g->geometry().bottom() + 1);
    const int panelTop = std::min(lowest, kLowestPanelTop);
    placeConfirm(panelTop, panelTop + (kButtonTop - kPanelTop));
}

void EditorPanel::coverEntry(int strip, int entry)
{
    QFrame* s = strips_.at(static_cast<size_t>(strip));
    const QRadioButton* b = choiceList_->button(entry);
    if (!b)
        return;
    // The button's geometry is relative to the choice list, while the strip lies in the client
    // area, so the list's position is added. An entry without a button leaves the strip unchanged.
    s->setGeometry(b->geometry().translated(choiceList_->pos()));
    s->show();
    s->raise();
}

// Leaves the check marks and the text of the value field as they are, so whoever opens the next
// editor has to set them.
void EditorPanel::closeAll()
{
    valueBox_->hide();
    choiceList_->hide();
    choiceList_->clearItems();
    for (RadioGroup* g : extra_) {
        g->hide();
        g->clearItems();
        g->setColumns(1);
    }
    checkGroup_->hide();
    checkbox10_17_visible(false);
    for (int bit = 0; bit < 3; ++bit)
        boxes_[static_cast<size_t>(bit)]->setEnabled(true);
    panel_->hide();
    ok_->hide();
    cancel_->hide();
    for (QFrame* s : strips_)
        s->hide();
    placeConfirm(kPanelTop, kButtonTop);
    placeStandard();
}

void EditorPanel::setHelpContext(QWidget* w, int context)
{
    w->setProperty(kHelpProperty, context);
}

int EditorPanel::helpContext(const QWidget* w)
{
    // A widget that was given no context yields 0, as an invalid QVariant converts to 0.
    return w->property(kHelpProperty).toInt();
}

bool EditorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == valueEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // True for Return and Enter, false for Escape. The key is then consumed, so it does
            // not also trigger a default button or close a surrounding dialog.
            emit valueKey(key != Qt::Key_Escape);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quex
