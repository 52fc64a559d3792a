#pragma once
// The controls of the parameter editor at the right side of the main window: the value box,
// the choice list, eight further choice groups, the check-box group, the confirm panel with
// "OK" and "Cancel", and two covering strips. All hidden while no editor is open. They are
// placed in the main window's client area at their fixed pixel positions.

#include <QObject>
#include <QRect>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quex {

class RadioGroup;

class EditorPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr QRect kChoiceList{416, 240, 226, 128}; // ends where the confirm panel begins
    static constexpr int kCheckGroupTop = 224;
    static constexpr int kPanelTop = 368;
    static constexpr int kButtonTop = 376;
    static constexpr int kBoxes = 16;
    static constexpr int kExtraGroups = 8;
    /// How far an editor may grow: to the left up to the table's edge, and down so far that the
    /// confirm panel below it stays above the window's foot line.
    static constexpr int kAreaLeft = 362;
    static constexpr int kAreaRight = 642;
    static constexpr int kLowestPanelTop = 406;

    explicit EditorPanel(QWidget* clientArea);

    QGroupBox* valueBox() const { return valueBox_; }
    QLineEdit* valueEdit() const { return valueEdit_; }
    RadioGroup* choiceList() const { return choiceList_; }
    RadioGroup* extraGroup(int i) const { return extra_.at(static_cast<size_t>(i)); }
    QGroupBox* checkGroup() const { return checkGroup_; }
    QCheckBox* checkBox(int bit) const { return boxes_.at(static_cast<size_t>(bit)); }
    QFrame* confirmPanel() const { return panel_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QFrame* strip(int i) const { return strips_.at(static_cast<size_t>(i)); }

    /// Clears the sixteen boxes and checks box k for every set bit k of the low 16 bits of v.
    void checkbox_werte(int v);
    /// The sum of 2^k over the checked boxes k = 0..15.
    int checkedBits() const;
    /// Shows or hides the second column of boxes; the first column is 85 or 175 pixels wide
    /// (fitOpenEditor widens the columns where the open editor's texts need it).
    void checkbox10_17_visible(bool show);
    /// The first-column boxes get this width (some editors use wider boxes).
    void setFirstColumnWidth(int width);

    /// Confirm panel and its buttons to the given tops.
    void placeConfirm(int panelTop, int buttonTop);
    /// Choice list and check-box group back to their standard place.
    void placeStandard();
    /// Makes every text of the open editor show whole: a group too small for its entries or
    /// boxes grows (to the left, keeping its right edge; upward where it would reach too low),
    /// a choice group whose columns do not fit side by side even so takes one column, and a
    /// text that still does not fit is shrunk a little, then cut with a tool tip. The confirm
    /// panel then moves below the lowest control, so that nothing lies over it.
    void fitOpenEditor();
    /// Puts a covering strip over one entry of the choice list (after fitOpenEditor).
    void coverEntry(int strip, int entry);

    /// Everything hidden, the extra groups and the choice list emptied, the panel back home.
    void closeAll();

    /// Help context shown for a control (the help viewer reads it).
    static void setHelpContext(QWidget* w, int context);
    static int helpContext(const QWidget* w);

signals:
    void okRequested();
    void cancelRequested();
    /// Enter (true) or Escape (false) in the value box.
    void valueKey(bool enter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitChoice(RadioGroup* group);
    void fitCheckGroup();

    QGroupBox* valueBox_;
    QLineEdit* valueEdit_;
    RadioGroup* choiceList_;
    std::array<RadioGroup*, kExtraGroups> extra_{};
    QGroupBox* checkGroup_;
    std::array<QCheckBox*, kBoxes> boxes_{};
    QFrame* panel_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::array<QFrame*, 2> strips_{};
};

} // namespace quex
