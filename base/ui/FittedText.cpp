/*
 * Fits captions into controls by measuring them at falling font sizes. shrinkToFit drives the
 * work: it asks fits, which gets the available rectangle and the drawn text from room. The normal
 * size is kept as a dynamic property on the control itself, which also marks it as fitted for
 * refitIfFitted. The setFittedText overloads set the text first, because the measuring reads it
 * back from the control, and elide when shrinking was not enough.
 */
#include "base/ui/FittedText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

namespace quex {

QString withoutMnemonics(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a "&" is copied without being looked at, so "S&ave && E&xit" becomes
        // "Save & Exit". A "&" at the very end has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

namespace {

constexpr char kNormalSize[] = "quexNormalFontSize";

/// The room for text, and the text as drawn.
QRect room(QWidget* control, QString* text)
{
    if (auto* l = qobject_cast<QLabel*>(control)) {
        *text = l->text();
        return l->contentsRect();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        *text = withoutMnemonics(b->text());
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        // A check box or radio button draws its text beside the indicator, not in a bevel.
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(b))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(b))
            element = QStyle::SE_RadioButtonContents;
        return b->style()->subElementRect(element, &opt, b);
    }
    *text = QString();
    return control->contentsRect();
}

bool fits(QWidget* control, const QFont& font)
{
    QString text;
    const QRect r = room(control, &text);
    const QFontMetrics fm(font);
    auto* l = qobject_cast<QLabel*>(control);
    if (l && l->wordWrap()) {
        // The height of 100000 is in effect no limit, so the result shows how tall the wrapped
        // text gets at this width. Width is checked too, since a single long word cannot wrap.
        const QRect need = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, text);
        return need.height() <= r.height() && need.width() <= r.width();
    }
    int widest = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    // Height counts for labels alone, with one pixel of tolerance; a button is judged by its
    // widest line.
    return widest <= r.width() && (!l || int(lines.size()) * fm.height() <= r.height() + 1);
}

} // namespace

bool shrinkToFit(QWidget* control)
{
    QFont f = control->font();
    // The size the control was designed with, kept from the first fitting so that a shorter
    // text later gets the full size back.
    QVariant normal = control->property(kNormalSize);
    if (!normal.isValid()) {
        normal = f.pointSizeF();
        control->setProperty(kNormalSize, normal);
    }
    const qreal full = normal.toReal();
    const qreal smallest = full * kSmallestFontShare;
    qreal size = full;
    f.setPointSizeF(size);
    // The size falls in quarter points and never below the limit: from 9 points the limit is 7.2,
    // so 7.25 is the last size tried.
    while (!fits(control, f) && size - 0.25 >= smallest) {
        size -= 0.25;
        f.setPointSizeF(size);
    }
    control->setFont(f);
    return fits(control, f);
}

void refitIfFitted(QWidget* control)
{
    if (control && control->property(kNormalSize).isValid())
        shrinkToFit(control);
}

void setFittedText(QLabel* label, const QString& text)
{
    label->setText(text);
    if (shrinkToFit(label)) {
        label->setToolTip(QString());
        return;
    }
    // The label now has its smallest font, so the text is cut for that size.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width()));
    label->setToolTip(text);
}

void setFittedText(QAbstractButton* button, const QString& text)
{
    button->setText(text);
    // Set from the full text before the caption may be elided below.
    button->setAccessibleName(withoutMnemonics(text));
    if (shrinkToFit(button)) {
        button->setToolTip(QString());
        return;
    }
    QString shown;
    const int width = room(button, &shown).width();
    button->setText(button->fontMetrics().elidedText(text, Qt::ElideRight, width));
    button->setToolTip(text);
}

} // namespace quex
