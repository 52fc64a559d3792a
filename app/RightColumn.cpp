/*
 * Stacks five group widgets in one vertical layout without margins and hands them out for other
 * code to fill. The order of the group() calls is the order on screen, so moving a call moves its
 * group. The groups start empty except the position display, which gets its caption and value
 * here.
 */
#include "app/RightColumn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quex {

RightColumn::RightColumn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RechteSpalte"));
    setAccessibleName(tr("controls"));
    setGeometry(kGeometry);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    editorButtons_ = group("EditorKnoepfe", tr("program editor buttons"));
    parameterButtons_ = group("ParameterKnoepfe", tr("parameter buttons"));

    positionDisplay_ = group("Positionsanzeige", tr("position"));
    auto* row = new QHBoxLayout(positionDisplay_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Position"), positionDisplay_);
    caption->setAccessibleName(caption->text());
    positionValue_ = new QLabel(positionDisplay_);
    positionValue_->setObjectName(QStringLiteral("PositionWert"));
    positionValue_->setAccessibleName(tr("position"));
    positionValue_->setTextFormat(Qt::PlainText);
    row->addWidget(caption);
    row->addWidget(positionValue_, 1);
    positionDisplay_->hide();

    terminal_ = group("TerminalBereich", tr("terminal"));
    parameterEditors_ = group("ParameterEditoren", tr("parameter editor"));
    // The stretch comes last and takes the spare height, which keeps the groups together at the
    // top.
    layout->addStretch(1);
}

// Appends to the column's own layout, so the constructor must create that layout before the first
// call.
QWidget* RightColumn::group(const char* objectName, const QString& accessibleName)
{
    auto* w = new QWidget(this);
    w->setObjectName(QString::fromLatin1(objectName));
    w->setAccessibleName(accessibleName);
    static_cast<QVBoxLayout*>(layout())->addWidget(w);
    return w;
}

void RightColumn::hideParameterEditors()
{
    // Only direct children are hidden, and the area itself stays visible. The cast skips children
    // that are not widgets, such as a layout.
    for (QObject* child : parameterEditors_->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            w->hide();
}

} // namespace quex
