/*
 * Builds the manual-operation window from child widgets at fixed positions, relabels them in the
 * current language and turns window events into signals. The constructor's build steps depend on
 * their order: the last one hides outputs and inputs that buildStatusRow() has created, and the
 * hold can only be told of the Stop button once the command buttons exist. The widgets are
 * children of the window, so Qt deletes them with it and the stored pointers merely refer to them.
 * Captions given while building are defaults until Sprachauswahl_Form2() replaces those that are
 * translated.
 */
#include "manual/TForm2.h"

#include "base/TextId.h"
#include "base/Textliste.h"
#include "manual/ValueField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QSlider>

namespace quex {

namespace {

// Left edge of the first value group. The third group begins at 216 + 2 * 140 = 496 and its unit
// labels end at 630, inside the window's 648 pixels.
constexpr int kGroupX = 216;
constexpr int kGroupWidth = 140;
// Top of the status row. The value fields end at 179 and the inputs heading begins 2 pixels above
// this line, at 184, which leaves little room to move it up.
constexpr int kStatusY = 186;

} // namespace

TForm2::TForm2(QWidget* parent) : ReleasedWhenHidden(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("QUEX Manuell Verfahren"));
    setAccessibleName(windowTitle());

    buildCommandButtons();
    buildAddressAndOverride();
    buildValueFields();
    buildStatusRow();
    buildHiddenControls();

    // Stop is left out of the hold, so setControlsEnabled(false) does not reach it. The button has
    // to exist by now.
    hold_.keepReachable(commandButton(CmdStop));

    // Esc stops the axis from anywhere in the window, a value field's focus included.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    // Signal to signal: the window stops nothing itself, it only passes the key on.
    connect(esc, &QShortcut::activated, this, &TForm2::stopKey);

    // At the left edge of the screen, 244 pixels high and wide enough for its controls.
    resize(648, kHeight);
    // primaryScreen() is null when there is no screen; the window then stays where the system puts
    // it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().left(), screen->availableGeometry().top());
}

// Labels made in a loop share one object name, "Einheit" for all nine units, so get a particular
// one through its accessor and number.
QLabel* TForm2::label(const QString& text, const char* objectName, QRect where)
{
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(objectName));
    l->setTextFormat(Qt::PlainText); // drive values are shown as they came, never as markup
    l->setGeometry(where);
    return l;
}

void TForm2::buildCommandButtons()
{
    const auto& defs = commandButtons();
    for (int i = 0; i < kManualCommands; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(defs[static_cast<size_t>(i)].caption), this);
        b->setObjectName(QStringLiteral("Befehl%1").arg(i + 1));
        // Two columns, filled row by row: i = 5 is column 1, row 2, so x = 108 and y = 60. The
        // twelfth button ends at y = 162, just above the check box at 164.
        b->setGeometry(8 + (i % 2) * 100, 8 + (i / 2) * 26, 99, 24);
        b->setAutoDefault(false);
        commands_[static_cast<size_t>(i)] = b;
    }
    holdToJog_ = new QCheckBox(QStringLiteral("Halten zum Fahren"), this);
    holdToJog_->setObjectName(QStringLiteral("HaltenZumFahren"));
    holdToJog_->setGeometry(8, 164, 196, 18);
    holdToJog_->setAccessibleName(holdToJog_->text());
}

void TForm2::buildAddressAndOverride()
{
    addressCaption_ = label(QStringLiteral("address"), "AdresseLabel", {211, 12, 50, 16});
    addressChoice_ = new QComboBox(this);
    addressChoice_->setObjectName(QStringLiteral("Adresswahl"));
    addressChoice_->setAccessibleName(QStringLiteral("address"));
    addressChoice_->setGeometry(262, 8, 60, 22);
    // Hidden until it is asked for. Both widgets must exist before this call, since it touches the
    // caption as well.
    setAddressChoiceVisible(false);

    overrideBar_ = new QSlider(Qt::Horizontal, this);
    overrideBar_->setObjectName(QStringLiteral("Override"));
    overrideBar_->setAccessibleName(QStringLiteral("override"));
    // The lowest setting is 1, so the bar cannot select an override of 0.
    overrideBar_->setRange(1, 200);
    overrideBar_->setTickInterval(50);
    overrideBar_->setTickPosition(QSlider::TicksBelow);
    // Set after the range: a new slider only reaches 99 and would cut 100 down to that.
    overrideBar_->setValue(100);
    overrideBar_->setGeometry(334, 4, 240, 28);
    label(QStringLiteral("0%"), "Override0", {334, 32, 30, 14});
    label(QStringLiteral("100%"), "Override100", {440, 32, 34, 14});
    label(QStringLiteral("200%"), "Override200", {548, 32, 34, 14});
    overrideValue_ = label(QStringLiteral("P108"), "OverrideWert", {586, 10, 50, 16});
    overrideValue_->setAccessibleName(QStringLiteral("override value"));
}

void TForm2::buildValueFields()
{
    static const char* const headings[] = {"Handfahren", "Referenzfahren", "Positionieren"};
    for (int g = 0; g < 3; ++g) {
        // g is compared with nothing but has to agree with the group number in the field
        // definitions, as both are multiplied by kGroupWidth to find the column.
        QLabel* h = label(QString::fromUtf8(headings[g]), "Gruppe", {kGroupX + g * kGroupWidth, 50, 130, 16});
        QFont bold = h->font();
        bold.setBold(true);
        h->setFont(bold);
        headings_[static_cast<size_t>(g)] = h;
    }
    // Only printable ASCII without "#": anything else would break the command line it goes in.
    const QRegularExpression safe(QStringLiteral("[\\x20-\\x22\\x24-\\x7e]*"));
    const auto& defs = valueFields();
    for (int n = 1; n <= 9; ++n) {
        const ValueFieldDef& d = defs[static_cast<size_t>(n - 1)];
        // The definition picks the column and the number picks the row: n = 5 gives (5 - 1) / 3 =
        // 1 and y = 106. The three fields of a row therefore need different groups, or they would
        // lie on top of each other.
        const int x = kGroupX + d.group * kGroupWidth;
        const int y = 68 + ((n - 1) / 3) * 38;
        const auto i = static_cast<size_t>(n - 1);
        captions_[i] = label(QString::fromUtf8(d.caption), "Beschriftung", {x, y, 130, 15});
        auto* f = new ValueField(n, this);
        f->setObjectName(QStringLiteral("Wert%1").arg(n));
        f->setAccessibleName(QString::fromUtf8(d.caption));
        f->setGeometry(x, y + 15, 80, 20);
        f->setToolTip(n == 1 ? QStringLiteral("Mit Taste \"Enter\" übernehmen")
                             : QStringLiteral("Mit \"Enter\" übernehmen"));
        // The pattern also matches an empty text, so a field can be cleared. The field is the
        // validator's parent, which lets Qt delete both together.
        f->setValidator(new QRegularExpressionValidator(safe, f));
        fields_[i] = f;
        units_[i] = label(QString::fromUtf8(d.unit), "Einheit", {x + 84, y + 17, 50, 16});
    }
}

void TForm2::buildStatusRow()
{
    for (int n = 1; n <= kOutputs; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        auto* b = new QPushButton(QStringLiteral("O%1").arg(n), this);
        b->setObjectName(QStringLiteral("Ausgang%1").arg(n));
        b->setAutoDefault(false);
        // O1 to O4 stand 52 pixels apart from x = 8. The others are placed from y = 300 down,
        // below the 244 pixels of the window.
        const int x = n <= kShownOutputs ? 8 + (n - 1) * 52 : 8 + (n - 5) * 40;
        const int y = n <= kShownOutputs ? kStatusY : 300 + ((n - 5) / 6) * 24;
        b->setGeometry(x, y, 30, 20);
        outputs_[i] = b;
        outputValues_[i] = label(QStringLiteral("0"), "AusgangWert", {x + 33, y + 2, 14, 16});
        outputValues_[i]->setAccessibleName(QStringLiteral("O%1 value").arg(n));
    }
    inputsHeading_ = label(QStringLiteral("Eingänge"), "Eingaenge", {220, kStatusY - 2, 120, 14});
    for (int n = 1; n <= kInputs; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        // I9 to I16 start again at x = 220 in a line of their own, so I9 has the same x as I1.
        const int x = n <= kShownInputs ? 220 + (n - 1) * 22 : 220 + (n - 9) * 22;
        const int y = n <= kShownInputs ? kStatusY + 12 : 360;
        inputNames_[i] = label(QStringLiteral("I%1").arg(n), "EingangName", {x, y, 20, 14});
        inputValues_[i] = label(QStringLiteral("0"), "EingangWert", {x + 3, y + 14, 14, 14});
        inputValues_[i]->setAccessibleName(QStringLiteral("I%1 value").arg(n));
    }
    adcCaption_ = label(QStringLiteral("ADC"), "ADC", {404, kStatusY + 12, 40, 14});
    adcValue_ = label(QStringLiteral("100%"), "ADCWert", {404, kStatusY + 26, 44, 14});
    adcValue_->setAccessibleName(QStringLiteral("ADC value"));
    positionCaption_ = label(QStringLiteral("Position"), "Position", {452, kStatusY, 60, 14});
    positionValue_ = label(QStringLiteral("0"), "PositionWert", {452, kStatusY + 14, 90, 16});
    positionValue_->setAccessibleName(QStringLiteral("position"));
    resetButton_ = new QPushButton(QStringLiteral("reset"), this);
    resetButton_->setObjectName(QStringLiteral("PositionReset"));
    resetButton_->setAutoDefault(false);
    resetButton_->setGeometry(548, kStatusY + 10, 44, 20);
    // The live plot of these values: a picture button beside them (its name is in its hint).
    plotButton_ = new QToolButton(this);
    plotButton_->setObjectName(QStringLiteral("LivePlot"));
    plotButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    plotButton_->setGeometry(598, kStatusY + 10, 28, 20);
    inPosition_ = label(QString(), "InPosition", {452, kStatusY + 32, 110, 16});
    inPosition_->setAccessibleName(QStringLiteral("in position"));
    errorLabel_ = label(QString(), "Fehlertext", {8, kStatusY + 24, 200, 16});
    errorLabel_->setAccessibleName(QStringLiteral("error"));
    warningLabel_ = label(QString(), "Warnungstext", {8, kStatusY + 40, 200, 16});
    warningLabel_->setAccessibleName(QStringLiteral("warning"));
}

// Must run after buildStatusRow(): the accessors used here return null until the outputs and
// inputs have been created.
void TForm2::buildHiddenControls()
{
    // Kept for the status poll, which may write into them, but not shown.
    for (int n = kShownOutputs + 1; n <= kOutputs; ++n) {
        outputButton(n)->hide();
        outputValue(n)->hide();
    }
    for (int n = kShownInputs + 1; n <= kInputs; ++n) {
        inputName(n)->hide();
        inputValue(n)->hide();
    }
    // One loop fills the output and the input texts, which works only while kOutputs and kInputs
    // are equal. The sixteen names of each kind must be consecutive entries: O3 uses OutputName1 +
    // 2. Until the language is set, the label holds "text" and that entry number.
    for (int n = 1; n <= kOutputs; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        outputNames_[i] =
            label(QStringLiteral("text%1").arg(Text::OutputName1 + n - 1), "AusgangText", {0, 400, 60, 14});
        outputNames_[i]->hide();
        inputTexts_[i] =
            label(QStringLiteral("text%1").arg(Text::InputName1 + n - 1), "EingangText", {0, 420, 60, 14});
        inputTexts_[i]->hide();
    }
    outputsHeading_ = label(QStringLiteral("Ausgänge"), "Ausgaenge", {0, 440, 80, 14});
    outputsHeading_->hide();
    r0_ = label(QStringLiteral("R0:"), "R0", {0, 460, 120, 14});
    r1_ = label(QStringLiteral("R1:"), "R1", {0, 476, 120, 14});
    r0_->hide();
    r1_->hide();
}

void TForm2::setAddressChoiceVisible(bool visible)
{
    addressChoice_->setVisible(visible);
    addressCaption_->setVisible(visible);
}

void TForm2::setAdcVisible(bool visible)
{
    adcCaption_->setVisible(visible);
    adcValue_->setVisible(visible);
}

// Overwrites captions only, so it can run again at each change of language without losing values
// shown for the drive. Captions such as "ADC", "Position" and "reset" are not touched and stay as
// built.
void TForm2::Sprachauswahl_Form2(const Textliste& texts)
{
    const auto& commands = commandButtons();
    // A command whose textEntry is 0 keeps the caption it was built with.
    for (int i = 0; i < kManualCommands; ++i)
        if (const int e = commands[static_cast<size_t>(i)].textEntry)
            commands_[static_cast<size_t>(i)]->setText(texts.text(e));
    for (int g = 0; g < 3; ++g)
        headings_[static_cast<size_t>(g)]->setText(texts.text(Text::ManualJogGroup + g));
    const auto& fields = valueFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        captions_[i]->setText(texts.text(fields[i].captionEntry));
        // Read back from the caption just set, so that a screen reader announces the words on the
        // screen.
        fields_[i]->setAccessibleName(captions_[i]->text());
        fields_[i]->setToolTip(texts.text(Text::PressEnterToApply));
    }
    inputsHeading_->setText(texts.text(Text::ManualInputs));
    for (int n = 1; n <= kOutputs; ++n) {
        outputNames_[static_cast<size_t>(n - 1)]->setText(texts.text(Text::OutputName1 + n - 1));
        inputTexts_[static_cast<size_t>(n - 1)]->setText(texts.text(Text::InputName1 + n - 1));
    }
    setWindowTitle(texts.text(Text::ManualWindowTitle));
    setAccessibleName(windowTitle());
    // Chosen here instead of from the Textliste: language index 2 gives English, every other index
    // German.
    holdToJog_->setText(texts.Sprachindex() == 2 ? QStringLiteral("Hold to jog")
                                                 : QStringLiteral("Halten zum Fahren"));
    holdToJog_->setAccessibleName(holdToJog_->text());
}

// The base class handles the event first, so slots run after Qt has dealt with it; closing() thus
// follows the handling of the close event. The signals only report, and the base's result is
// returned unchanged.
bool TForm2::event(QEvent* e)
{
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate)
        emit activated();
    else if (e->type() == QEvent::WindowDeactivate)
        emit deactivated();
    else if (e->type() == QEvent::Close)
        emit closing();
    return handled;
}

// A press arrives here only if no child widget took it. Plain labels pass it on, so a click on a
// caption counts as the background too.
void TForm2::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        emit backgroundClicked();
}

} // namespace quex
