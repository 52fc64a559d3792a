/*
 * Creates the search and notice widgets of the top row at fixed positions. The given parent owns
 * both the widgets and this object. Later changes to text and visibility come from outside,
 * through the accessors.
 */
#include "app/LinkControls.h"

#include <QLabel>
#include <QPushButton>

namespace quex {

namespace {

QLabel* makeLabel(QWidget* parent, const QString& text, const char* objectName, QRect where)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(objectName));
    l->setTextFormat(Qt::PlainText);
    l->setAccessibleName(text);
    l->setGeometry(where);
    return l;
}

QPushButton* makeButton(QWidget* parent, const QString& caption, const char* objectName, QRect where)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAccessibleName(caption);
    b->setGeometry(where);
    return b;
}

} // namespace

LinkControls::LinkControls(QWidget* parent) : QObject(parent)
{
    searchStatus_ =
        makeLabel(parent, QStringLiteral("QUEX werden gesucht"), "SuchStatus", QRect(500, 90, 140, 16));
    // A child that is not hidden explicitly would appear together with its parent when the window
    // is first shown.
    searchStatus_->hide();
    // "cancel" shows from the start until a search or a connection hides it.
    cancel_ = makeButton(parent, QStringLiteral("cancel"), "Button17", QRect(500, 110, 70, 24));
    searchAgain_ = makeButton(parent, QStringLiteral("QUEX suchen"), "Button11", QRect(500, 138, 100, 24));
    searchAgain_->hide();
    configNotice_ = makeLabel(parent, QString(), "KonfigurationsHinweis", QRect(136, 4, 214, 32));
    // makeLabel took the empty text as accessible name, so a fixed one replaces it.
    configNotice_->setAccessibleName(tr("notice"));
    configNotice_->setWordWrap(true);
    configNotice_->hide();
    queueLength_ = makeLabel(parent, QStringLiteral("0"), "Warteschlangenlaenge", QRect(356, 44, 40, 16));
    // Without this a screen reader would get the bare "0" from makeLabel as the name.
    queueLength_->setAccessibleName(tr("commands waiting"));
    queueLength_->hide();
}

} // namespace quex
