#include "params/EditorPanel.h"

#include "params/RadioGroup.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

namespace quex {

namespace {

constexpr int kLeft = 416;
constexpr int kWidth = 226;
constexpr int kBoxHeight = 16;
constexpr int kNarrowBox = 85;
constexpr int kWideBox = 175;
constexpr char kHelpProperty[] = "helpContext";

} // namespace

EditorPanel::EditorPanel(QWidget* clientArea) : QObject(clientArea)
{
    valueBox_ = new QGroupBox(QStringLiteral("     Neuer Wert"), clientArea);
    valueBox_->setObjectName(QStringLiteral("NeuerWert"));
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
        s->setAutoFillBackground(true);
        QPalette p = s->palette();
        p.setColor(QPalette::Window, QColor(Qt::cyan));
        s->setPalette(p);
        s->setGeometry(520, 254, 100, 18);
        strips_[static_cast<size_t>(i)] = s;
    }
    closeAll();
}

void EditorPanel::checkbox_werte(int v)
{
    for (int bit = 0; bit < kBoxes; ++bit)
        boxes_[static_cast<size_t>(bit)]->setChecked((v >> bit) & 1);
}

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

void EditorPanel::checkbox10_17_visible(bool show)
{
    for (int bit = 8; bit < kBoxes; ++bit)
        boxes_[static_cast<size_t>(bit)]->setVisible(show);
    setFirstColumnWidth(show ? kNarrowBox : kWideBox);
}

void EditorPanel::placeConfirm(int panelTop, int buttonTop)
{
    panel_->setGeometry(kLeft, panelTop, kWidth, 33);
    ok_->setGeometry(kLeft + 8, buttonTop, 75, 20);
    cancel_->setGeometry(kLeft + kWidth - 83, buttonTop, 75, 20);
}

void EditorPanel::placeStandard()
{
    choiceList_->setGeometry(kChoiceList);
    choiceList_->setColumns(1);
    checkGroup_->setGeometry(kLeft, kCheckGroupTop, kWidth, 145);
}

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
    return w->property(kHelpProperty).toInt();
}

bool EditorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == valueEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            emit valueKey(key != Qt::Key_Escape);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quex
