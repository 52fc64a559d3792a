#include "manual/ManualOperation.h"

#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "manual/ManualHost.h"
#include "manual/TForm2.h"
#include "manual/ValueField.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <optional>

namespace quex {

namespace {

constexpr int kNoAdcUpToFirmware = 300;
const QString kAllDrives = QStringLiteral("*");

/// The leading whole number of a catalogue value ("100", " 80 %"); nullopt when there is none.
std::optional<int> leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    while (end < t.size() && t.at(end).isDigit() && end < 9)
        ++end;
    if (end == 0)
        return std::nullopt;
    return t.left(end).toInt();
}

/// Commands that move the axis: never kept for a closed port, taken back by a stop.
bool movesTheAxis(int command)
{
    switch (command) {
    case CmdLeftSlow:
    case CmdRightSlow:
    case CmdLeftFast:
    case CmdRightFast:
    case CmdReference:
    case CmdStartProgram:
    case CmdStartMove: return true;
    default: return false;
    }
}

bool isJog(int command)
{
    return command >= CmdLeftSlow && command <= CmdRightFast;
}

} // namespace

ManualOperation::ManualOperation(LinkContext& ctx, ParCatalogue& catalogue, TForm2& form, ManualHost& host)
    : ctx_(ctx), catalogue_(catalogue), form_(form), host_(host), overrideTimer_(ctx.clock)
{
    overrideTimer_.setInterval(kOverrideIntervalMs);
    overrideTimer_.setSingleShot(true); // it switches itself off when it fires
    // A change that fell inside the interval goes out at its end, so the drive ends at the
    // value the label shows.
    overrideTimer_.setCallback([this] {
        if (pendingOverride_ >= 0 && pendingOverride_ != sentOverride_)
            sendOverride(pendingOverride_);
    });
    overrideTimer_.start();
    // The bar shows the override the drive is to run at. One the drive may not have (the port
    // was closed, or the link failed after it went out) is sent when the drive answers again.
    connect(&ctx.events, &LinkEvents::linkLost, this, [this] {
        if (sentOverride_ >= 0)
            overrideOwed_ = true;
    });
    connect(&ctx.events, &LinkEvents::driveAddressed, this, [this] {
        if (overrideOwed_)
            sendOverride(form_.overrideBar()->value());
    });

    for (int c = 0; c < kManualCommands; ++c) {
        QPushButton* b = form.commandButton(static_cast<ManualCommand>(c));
        if (!isJog(c)) {
            connect(b, &QPushButton::clicked, this, [this, c] { commandClicked(c); });
            continue;
        }
        // A jog starts on the click, or, with "hold to jog", on the press and stops on release.
        connect(b, &QPushButton::clicked, this, [this, c] {
            if (!holdToJog())
                commandClicked(c);
        });
        connect(b, &QPushButton::pressed, this, [this, c] {
            if (!holdToJog())
                return;
            jogHeld_ = true;
            commandClicked(c);
        });
        connect(b, &QPushButton::released, this, [this] { releaseJog(); });
    }
    connect(form.resetButton(), &QPushButton::clicked, this, [this] { resetPositionClicked(); });
    for (int n = 1; n <= TForm2::kOutputs; ++n)
        connect(form.outputButton(n), &QPushButton::clicked, this, [this, n] { outputClicked(n); });
    for (int n = 1; n <= 9; ++n) {
        ValueField* f = form.valueField(n);
        connect(f, &ValueField::enterPressed, this, [this, f] { commitValueField(0, f); });
        connect(f, &ValueField::focusLost, this, [this](int field) { commitValueField(field); });
    }
    connect(form.overrideBar(), &QSlider::valueChanged, this, [this](int p) { overrideChanged(p); });
    connect(form.addressChoice(), &QComboBox::activated, this, [this](int i) { addressChosen(i); });
    connect(&form, &TForm2::activated, this, [this] { activated(); });
    connect(&form, &TForm2::deactivated, this, [this] {
        releaseJog(); // a held jog must not outlive the window's focus
        commitValueField(10, form_.focusWidget());
    });
    connect(&form, &TForm2::backgroundClicked, this, [this] { backgroundClicked(); });
    connect(&form, &TForm2::stopKey, this, [this] { stop(); });
    // Closing the window must not leave an axis running unwatched: this window's motion, or
    // any other the program set going (a program, the encoder set-up's test move).
    connect(&form, &TForm2::closing, this, [this] {
        if (motionSinceStop_ || !ctx_.mode.moving().isEmpty())
            stop();
    });
}

bool ManualOperation::portOpen() const
{
    return ctx_.Serial1.Active();
}

void ManualOperation::send(const QByteArray& command)
{
    ctx_.queue.send(manuellAdresse_, command, CommandKind::Plain);
}

// ------------------------------------------------------------------ buttons

void ManualOperation::commandClicked(int command)
{
    if (command < 0 || command >= kManualCommands)
        return;
    const QByteArray text = commandButtons()[static_cast<size_t>(command)].command;
    if (command == CmdStop) {
        stop();
        return;
    }
    if (movesTheAxis(command)) {
        sendMotion(text);
        return;
    }
    if (portOpen())
        send(text);
}

bool ManualOperation::holdToJog() const
{
    return form_.holdToJogBox()->isChecked();
}

void ManualOperation::releaseJog()
{
    if (!jogHeld_)
        return;
    jogHeld_ = false;
    stop();
}

void ManualOperation::stop()
{
    // Every drive set moving, this window's among them, ahead of everything queued; with the
    // port closed the link owes the stop and sends it first when the line is back.
    ctx_.stopMotion(manuellAdresse_);
    motionSinceStop_ = false;
}

bool ManualOperation::sendMotion(const QByteArray& command, bool starts)
{
    if (ctx_.sendMotion(manuellAdresse_, command)) {
        motionSinceStop_ = motionSinceStop_ || starts;
        return true;
    }
    // A closed port: the command is not kept to move the axis later, and the user is told.
    const bool german = ctx_.texts.Sprachindex() != 2;
    form_.errorLabel()->setText(german ? QStringLiteral("Port geschlossen: Fahrbefehl nicht gesendet")
                                       : QStringLiteral("Port closed: motion command not sent"));
    return false;
}

void ManualOperation::resetPositionClicked()
{
    if (!portOpen())
        return;
    if (!ctx_.Erweiterte_Variante)
        send("s");
    send("P51=0");
    send("P12=0");
}

void ManualOperation::outputClicked(int n)
{
    if (n < 1 || n > TForm2::kOutputs || !ctx_.Verbunden || !portOpen())
        return;
    ctx_.queue.send(manuellAdresse_, "O" + QByteArray::number(n) + "?", CommandKind::OutputQuery);
}

// ------------------------------------------------------------------ value fields

bool ManualOperation::safeForCommand(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() <= 0x7e && c != QLatin1Char('#');
    });
}

void ManualOperation::commitValueField(int mode, const QWidget* focused)
{
    if (!ctx_.Verbunden || !portOpen())
        return;
    for (int n = 1; n <= 9; ++n) {
        const bool take = (mode == 0 || mode == 10) ? focused == form_.valueField(n) : mode == n;
        if (take) {
            commitField(n);
            return; // at most one field per commit
        }
    }
}

void ManualOperation::commitField(int n)
{
    const QString text = form_.valueField(n)->text();
    if (text.isEmpty() || !safeForCommand(text))
        return;
    const ValueFieldDef& def = valueFields()[static_cast<size_t>(n - 1)];
    // The values always go to the main window's drive, whatever this window's address.
    ctx_.send(def.command + ("=" + text.toLatin1()), CommandKind::Plain);

    if (const int row = catalogue_.parameterzeilen()[def.zeile]; row != 0)
        catalogue_.setPar_Text(1, row, ParCatalogue::Wert, text);
    if (ParameterGridCells* grid = host_.parameterTable()) {
        const QString name = QString::fromLatin1(def.tableName);
        for (int row = 1; row <= ParameterGridCells::kMaxRow; ++row) {
            if (grid->cell(row, ParameterGridCells::NameColumn) == name) {
                grid->setCell(row, ParameterGridCells::ValueColumn, text);
                break;
            }
        }
    }
}

// ------------------------------------------------------------------ override

void ManualOperation::overrideChanged(int position)
{
    const QString p = QString::number(position);
    form_.overrideValue()->setText(p + QLatin1Char('%'));
    if (const int row = catalogue_.parameterzeilen()[ManualP108]; row != 0)
        catalogue_.setPar_Text(1, row, ParCatalogue::Wert, p);
    // At most one override command per interval; a change inside it is sent at its end.
    pendingOverride_ = position;
    if (overrideTimer_.isActive())
        return;
    sendOverride(position);
}

void ManualOperation::sendOverride(int position)
{
    overrideOwed_ = !sendMotion("P108=" + QByteArray::number(position), false);
    if (!overrideOwed_) {
        sentOverride_ = position;
    } else {
        const bool german = ctx_.texts.Sprachindex() != 2;
        form_.errorLabel()->setText(german ? QStringLiteral("Port geschlossen: Override wird nachgesendet")
                                           : QStringLiteral("Port closed: override sent on reconnect"));
    }
    pendingOverride_ = -1;
    overrideTimer_.start();
}

// ------------------------------------------------------------------ activation

void ManualOperation::activated()
{
    if (!portOpen())
        ctx_.Serial1.setActive(true);
    if (catalogue_.parameterzeilen()[ManualW] != 0)
        fillFromCatalogue();
    form_.Sprachauswahl_Form2(ctx_.texts);
    form_.setAdcVisible(ctx_.Firmwarenummer > kNoAdcUpToFirmware);
    if (addressListPending_)
        fillAddressChoice();
    if (ctx_.Verbunden)
        ctx_.startStatusPolling();
}

void ManualOperation::fillFromCatalogue()
{
    const Parameterzeilen& zeilen = catalogue_.parameterzeilen();
    const auto& defs = valueFields();
    for (int n = 1; n <= 9; ++n) {
        const int row = zeilen[defs[static_cast<size_t>(n - 1)].zeile];
        form_.valueField(n)->setText(catalogue_.Par_Text(1, row, ParCatalogue::Wert));
        form_.unitLabel(n)->setText(catalogue_.Par_Text(1, row, ParCatalogue::Einheit));
    }
    // An override that is not known (or not a number) leaves the bar alone rather than sending
    // the drive an override of 1 %.
    const QString p108 = catalogue_.Par_Text(1, zeilen[ManualP108], ParCatalogue::Wert);
    if (const auto position = leadingNumber(p108)) {
        form_.overrideBar()->setValue(*position);
        form_.overrideValue()->setText(QString::number(form_.overrideBar()->value()) + QLatin1Char('%'));
    }
}

void ManualOperation::fillAddressChoice()
{
    QComboBox* choice = form_.addressChoice();
    {
        const QSignalBlocker block(choice);
        choice->clear();
        const int drives = std::clamp(ctx_.Anzahl_QUEX, 0, LinkContext::kMaxDrives);
        for (int i = 1; i <= drives; ++i)
            choice->addItem(QString::number(ctx_.QUEX_Adressen[static_cast<size_t>(i)]));
        choice->addItem(kAllDrives);
        choice->setCurrentIndex(0);
    }
    addressListPending_ = false;
    manuellAdresse_ = choice->itemText(0).toLatin1();
    form_.setAddressChoiceVisible(ctx_.Anzahl_QUEX > 1);
    followMainAddressList();
}

/// The choice follows the entry selected in the main window's address list (no confirmation).
void ManualOperation::followMainAddressList()
{
    QComboBox* choice = form_.addressChoice();
    const int index = host_.selectedAddressIndex();
    if (index < 0 || index >= choice->count())
        return;
    const QSignalBlocker block(choice);
    choice->setCurrentIndex(index);
    takeChoice(index);
}

void ManualOperation::takeChoice(int index)
{
    const QString address = form_.addressChoice()->itemText(index);
    manuellAdresse_ = address.toLatin1();
    if (address != kAllDrives) {
        host_.manualAddressChosen(index);
        host_.setAddressBoxText(address);
    }
}

void ManualOperation::addressChosen(int index)
{
    if (index < 0 || index >= form_.addressChoice()->count())
        return;
    takeChoice(index);
    if (manuellAdresse_ != kAllDrives.toLatin1())
        host_.confirmAddress();
    form_.commandButton(CmdOn)->setFocus();
}

void ManualOperation::backgroundClicked()
{
    followMainAddressList();
}

void ManualOperation::showAddress(const QString& address)
{
    QComboBox* choice = form_.addressChoice();
    const QSignalBlocker block(choice);
    const int index = choice->findText(address);
    if (index >= 0)
        choice->setCurrentIndex(index);
    // What the box shows is where the buttons go: a window that reads "3" never moves drive 1.
    manuellAdresse_ = address.toLatin1();
}

void ManualOperation::selectAddress(int index)
{
    QComboBox* choice = form_.addressChoice();
    if (index < 0 || index >= choice->count())
        return;
    const QSignalBlocker block(choice);
    choice->setCurrentIndex(index);
}

} // namespace quex
