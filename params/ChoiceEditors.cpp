/*
 * Shows the editor for a drive parameter whose value is a choice or a set of bits, and turns the
 * controls back into a number. open() tries its openers in turn until one knows the parameter,
 * fills the panel's shared radio lists or check boxes and selects the current value. value() is
 * the inverse and has to use the same mapping; afterOk() tidies up after a confirmed value.
 * Translated captions are kept as text numbers and looked up when an editor opens. As the editors
 * share their controls, value() only makes sense for the parameter opened last.
 */
#include "params/ChoiceEditors.h"

#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "params/EditorPanel.h"
#include "params/ParCatalogue.h"
#include "params/ParamsView.h"
#include "params/RadioGroup.h"
#include "params/TableViews.h"

#include <QCheckBox>
#include <QGroupBox>

#include <algorithm>
#include <vector>

namespace quex {

namespace {

constexpr int kCleared = 0; // a hint of 0: the list's hint is emptied

// An entry of a list: a text of the Textliste (n > 0), a fixed text, or both joined.
struct Item
{
    // render() joins the four fields in this order; an entry number of 0 adds nothing.
    QString before;
    int entry = 0;
    QString after;
    int entry2 = 0;
};

Item T(int n)
{
    return {QString(), n, QString(), 0};
}
// The literal is read as UTF-8 and stays the same in every language.
Item L(const char* s)
{
    return {QString::fromUtf8(s), 0, QString(), 0};
}

// A list for values of either sign. Indexes below firstColumn are the values 0 and up; firstColumn
// itself is a second "none", and the entries after it count downwards. With firstColumn = 5, index
// 3 is the value 3 and index 7 is -2.
struct SignedFamily
{
    std::vector<int> params;
    // Above 0 this is a text number. Below 0 it is the number put after the SwitchingFunction
    // text: -3 gives that text followed by 3.
    std::vector<int> titles; // one per parameter
    int hint;
    int firstColumn; // entries in the first column; negative values count from here
    int helpContext; // 0: the parameter's number
    std::vector<Item> (*entries)();
};

// Four entries, O1 to O4, each followed by the same text. The form must contain %1 for the output
// number.
std::vector<Item> outputs(const char* form, int entry)
{
    std::vector<Item> out;
    for (int o = 1; o <= 4; ++o)
        out.push_back({QString::fromLatin1(form).arg(o), entry, QString(), 0});
    return out;
}

// The order of the parts fixes the index of each entry and with it the value that is stored, so
// parts must not be swapped.
std::vector<Item> join(std::initializer_list<std::vector<Item>> parts)
{
    std::vector<Item> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Three entries of the form FlagM text, "1 : " to "3 : ", suffix text. They take up the three
// indexes after the outputs in both halves of p1025Entries().
std::vector<Item> inputsAfter(int suffixEntry)
{
    std::vector<Item> out;
    for (int i = 1; i <= 3; ++i)
        out.push_back({QString(), Text::FlagM, QStringLiteral("%1 : ").arg(i), suffixEntry});
    return out;
}

// Ten entries: 0 is none, 1 to 4 switch an output on, 5 is none again and 6 to 9 switch it off. O2
// off has index 7 and so the value -2.
std::vector<Item> p1036Entries()
{
    return join({{T(Text::ChoiceNone)},
                 outputs("O%1 : ", Text::SwitchOn),
                 {T(Text::ChoiceNone)},
                 outputs("O%1: ", Text::SwitchOff)});
}
// Each half has 1 + 4 + 3 = 8 entries, which is why its family has firstColumn 8. The first flag
// is 5 when switched on and index 13, value -5, when switched off.
std::vector<Item> p1025Entries()
{
    return join({{T(Text::ChoiceNone)},
                 outputs("O%1 : ", Text::SwitchOn),
                 inputsAfter(Text::SwitchOn),
                 {T(Text::ChoiceNone)},
                 outputs("O%1: ", Text::SwitchOff),
                 inputsAfter(Text::SwitchOff)});
}
// Each half has 1 + 4 + 4 = 9 entries. The value 6 is O2 on at the end of motion, and -6 is index
// 15, O2 off at the end of motion.
std::vector<Item> p1160Entries()
{
    return join({{T(Text::ChoiceNone)},
                 outputs("O%1 : ", Text::OnAtMotionStart),
                 outputs("O%1 : ", Text::OnAtMotionEnd),
                 {T(Text::ChoiceNone)},
                 outputs("O%1 : ", Text::OffAtMotionStart),
                 outputs("O%1 : ", Text::OffAtMotionEnd)});
}

// firstColumn must equal the number of entries before the second "none" in the list the family
// uses; openSignedFamily() and value() both calculate with it. The titles run parallel to the
// parameters, so add to both together.
const std::vector<SignedFamily>& signedFamilies()
{
    static const std::vector<SignedFamily> families = {
        {{1036}, {Text::ErrorOutput}, Text::ErrorOutputHint, 5, 0, p1036Entries},
        {{1125, 1126, 1131, 1132},
         {Text::OutputInPosition, Text::OutputReferenced, Text::OutputOnWarning,
          Text::OutputWhileProgramRuns},
         kCleared,
         5,
         0,
         p1036Entries},
        {{1025, 1027, 1167, 1169}, {-1, -2, -3, -4}, Text::SwitchedOutputHint, 8, 1025, p1025Entries},
        {{1160}, {Text::OutputDuringMotion}, kCleared, 9, 0, p1160Entries},
    };
    return families;
}

// A list whose entry index is the parameter's value, except that P1045 counts from 1. An entry
// inserted in the middle would shift the value of all those after it.
struct Plain
{
    std::vector<int> params;
    int title;
    int hint;
    std::vector<Item> entries;
};

// Parameters in one row share title, hint and entries. The table is built once and holds text
// numbers, so a change of language does not need it rebuilt.
const std::vector<Plain>& plainEditors()
{
    static const std::vector<Plain> plain = {
        {{1001},
         Text::BusProtocol,
         kCleared,
         {T(Text::ChoiceNone), T(Text::BusProtocolAscii), T(Text::BusProtocolAsciiChecksum),
          T(Text::BusProtocolBinary)}},
        {{1009},
         Text::CurrentCurve,
         Text::PhaseCurrentShapeHint,
         {L("Sinus"), L("VR20/VR30"), L("Sinus*Sinus"), L("VR40"), T(Text::CurrentCurveTrapezoid),
          T(Text::CurrentCurveSquare)}},
        {{1014},
         Text::StepResolution,
         Text::MicrostepsHint,
         {T(Text::FullStep), T(Text::HalfStep), T(Text::QuarterStep), T(Text::EighthStep)}},
        {{1023},
         Text::Autostart,
         Text::ProgramStartHint,
         {T(Text::DoNotStartProgram), T(Text::StartProgramAutomatically)}},
        {{1029},
         Text::EncoderMode,
         kCleared,
         {T(Text::ChoiceNone), T(Text::EncoderCount), T(Text::EncoderCountAndMonitor),
          T(Text::EncoderWithPositionControl)}},
        {{1032},
         Text::FullStepCurrentShape,
         Text::FullStepCurrentShapeHint,
         {T(Text::FullStepSquare), L("Sinus")}},
        {{1033},
         Text::StopBehaviour,
         kCleared,
         {T(Text::StopAlongRamp), T(Text::StopAtOnce), T(Text::StopPowerStageOff)}},
        {{1058},
         Text::AutomaticCurrentReduction,
         kCleared,
         {T(Text::ChoiceNone), T(Text::AutoReductionActive)}},
        {{1092}, Text::SoftwareLimits, kCleared, {T(Text::ChoiceNone), T(Text::Active)}},
        {{1093}, Text::PositionDisplay, kCleared, {T(Text::PositionAbsolute), T(Text::PositionRelative)}},
        {{1094},
         Text::ReferenceRunAfterPowerUp,
         kCleared,
         {T(Text::ReferenceRunNo), T(Text::ReferenceRunYes)}},
        {{1095}, Text::SpeedUnit, kCleared, {T(Text::SpeedUnitRpm), T(Text::SpeedUnitHz)}},
        {{1101, 1102, 1103}, Text::Flag, kCleared, {T(Text::SwitchOff), T(Text::SwitchOn)}},
        {{1117}, Text::DriveReply, kCleared, {T(Text::ReplyWithEcho), T(Text::ReplyWithoutEcho)}},
        {{1121}, Text::ProgramRepetition, kCleared, {T(Text::Off), T(Text::On)}},
        {{1127},
         Text::BusReplyFormat,
         Text::BusReplyFormatHint,
         {T(Text::BusReplyStandard), T(Text::BusReplyOldFirmware)}},
        {{1129}, Text::TeachInByInput, kCleared, {T(Text::Off), T(Text::TeachInByI8)}},
        {{1134},
         Text::AnalogueInput,
         kCleared,
         {T(Text::AnalogueInputVoltage), T(Text::AnalogueInputCurrent)}},
        {{1136},
         Text::EncoderDirection,
         kCleared,
         {T(Text::EncoderDirectionNormal), T(Text::EncoderDirectionInverted)}},
        {{1141},
         Text::FollowingErrorBehaviour,
         kCleared,
         {T(Text::FollowingErrorWarn), T(Text::FollowingErrorStop)}},
        {{1142},
         Text::ReferencePoint,
         kCleared,
         {T(Text::ReferencePointSwitch), T(Text::ReferencePointIndexPulse)}},
        {{1149}, Text::BaudRateAfterReset, kCleared, {T(Text::BaudRateKeep), T(Text::BaudRate19200)}},
        {{1150}, Text::HoldingBrake, kCleared, {T(Text::Inactive), T(Text::Active)}},
        {{1152},
         Text::PositionControl,
         kCleared,
         {T(Text::Inactive), T(Text::Active), T(Text::PositionControlWithSlip)}},
        {{1162}, Text::Fan, kCleared, {T(Text::Inactive), T(Text::Active)}},
        {{1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216},
         Text::Output,
         kCleared,
         {T(Text::SwitchOff), T(Text::SwitchOn)}},
        // Own value mappings with a plain-looking list.
        {{1045},
         Text::ReferenceSwitchInput,
         kCleared,
         {L("I1"), L("I2"), L("I3"), L("I4"), L("I5"), L("I6"), L("I7"), L("I8"), T(Text::NoInput)}},
        {{1130},
         Text::ProgramStopInput,
         kCleared,
         {T(Text::NoInput), L("I1"), L("I2"), L("I3"), L("I4"), L("I5"), L("I6"), L("I7"), L("I8")}},
        {{1053},
         Text::SetpointSource,
         kCleared,
         {T(Text::ChoiceNone), T(Text::SetpointAnalogueSpeed), T(Text::SetpointAnaloguePosition),
          T(Text::SetpointStepDirection), T(Text::SetpointStepLeftRight), T(Text::SetpointEncoderFollowing),
          T(Text::SetpointHandwheel), T(Text::SetpointFrequencySpeed), T(Text::SetpointEncoderMeasurement),
          T(Text::SetpointFieldbus)}},
        {{1143},
         Text::SetpointSource2,
         kCleared,
         {T(Text::ChoiceNone), T(Text::SetpointAnalogueSpeed), T(Text::SetpointAnaloguePosition),
          T(Text::SetpointStepDirection), T(Text::SetpointStepLeftRight), T(Text::SetpointFieldbus)}},
        {{1017},
         Text::SerialInterfaceOfDrive,
         kCleared,
         {L("RS232/V24 - Pins 2,3,5,7,8"), L("RS232 - Pins 2,3,5"), L("RS485 - Pins 2,3,5")}},
    };
    return plain;
}

// P44, P76 and P160 share one mapping of six codes.
constexpr int kCurrentCodes[] = {0, 64, 2, 66, 1, 17};
// The index selected when the value is absent or not among the codes. Index 2 holds code 2, so
// confirming such an editor unchanged gives 2.
constexpr int kCurrentCodeOther = 2;
// P1034: device variants 1..7 and 12.
constexpr int kVariantCodes[] = {1, 2, 3, 4, 5, 6, 7, 12};

// Parameters that share an editor also share the help of the first of them: P1203 leads to 1201. A
// result of 0 replaces the parameter's number for three of them.
int helpContextFor(int number)
{
    if (number == 1025 || number == 1027 || number == 1167 || number == 1169)
        return 1025;
    if (number >= 1101 && number <= 1103)
        return 1101;
    if (number >= 1201 && number <= 1216)
        return 1201;
    if (number == 1149 || number == 1150 || number == 1162)
        return 0;
    return number;
}

// An empty result and 0 differ: empty leaves the main window's help context as it is, while 0 is
// set like any other number.
std::optional<int> mainHelpContextFor(int number)
{
    if (number == 1127 || number == 1129 || number == 1134 || number == 1136
        || (number >= 1140 && number <= 1143))
        return number;
    if (number == 1130 || number == 1149 || number == 1150 || number == 1162)
        return 0;
    return std::nullopt;
}

// Parameters first to last use the same check box editor. bitsSent is the number of low bits that
// value() keeps; 16 also brings in the second column of boxes. P1038 is not in this table because
// its first three boxes exclude each other.
struct BitField
{
    int first, last;
    int title;
    int height;
    int bitsSent;
};

const std::vector<BitField>& bitFields()
{
    static const std::vector<BitField> fields = {
        {1060, 1066, Text::ParameterSelection, 145, 16},
        {1070, 1073, Text::EnabledLabels, 145, 16},
        {1021, 1021, Text::InputSpecialFunctions, 145, 8},
        {1022, 1022, Text::ProgramSelectionByInputs, 126, 7},
        {1098, 1098, Text::InputsToLabels, 145, 8},
        {1011, 1011, Text::PowerStage, 112, 6},
    };
    return fields;
}

// Null means that the parameter is not a bit field. The pointer leads into a static table and
// stays valid.
const BitField* bitFieldOf(int number)
{
    for (const BitField& f : bitFields())
        if (number >= f.first && number <= f.last)
            return &f;
    return nullptr;
}

template <class T>
bool listed(const std::vector<int>& params, T number)
{
    return std::find(params.begin(), params.end(), number) != params.end();
}

// The bits of P147, each a choice of two, with the top of its group.
struct BitChoice
{
    int top;
    int title;
    Item zero, one;
};

// The position in this table is the bit number, so reordering the rows would change what is
// stored. The tops are 44 pixels apart.
const std::vector<BitChoice>& p147Bits()
{
    static const std::vector<BitChoice> bits = {
        {0, Text::DirectionOfRotation, L("Positiv"), L("Negativ")},
        {44, Text::ReferenceDirection, T(Text::ReferenceLeft), T(Text::ReferenceRight)},
        {88, Text::ReferenceSwitch, T(Text::ReferenceNormallyClosed), T(Text::ReferenceNormallyOpen)},
        {132, Text::LimitSwitches, T(Text::LimitSwitchesNormallyClosed), T(Text::LimitSwitchesNormallyOpen)},
        {176, Text::LimitSwitchMonitoring, T(Text::LimitMonitoringOff), T(Text::LimitMonitoringOn)},
        {220, Text::EnableInput, T(Text::EnableInputNotUsed), T(Text::EnableInputUsed)},
        {264, Text::OutputsAfterReset, T(Text::OutputsAfterResetOff), T(Text::OutputsAfterResetLast)},
        {308, Text::CurrentReduction, T(Text::Inactive), T(Text::ReductionActive)},
        {352, Text::ErrorOutputLevel, T(Text::ActiveLow), T(Text::ActiveHigh)},
    };
    return bits;
}

constexpr int kListBit = 2; // P147's bit 2 is shown in the choice list itself

} // namespace

ChoiceEditors::ChoiceEditors(LinkContext& ctx, ParCatalogue& catalogue, EditorPanel& panel, ParamsView& view,
                             TableViews& views)
    : ctx_(ctx), catalogue_(catalogue), panel_(panel), view_(view), views_(views)
{
    // P1038: its first three boxes are an exclusive trio while its editor is open.
    for (int b = 0; b < 3; ++b) {
        // clicked is emitted for the user's clicks and not for setChecked(), so filling the boxes
        // from a value does not run this. The check group as context ends the connection when the
        // group is destroyed; the lambda uses this object, which has to live as long as the boxes
        // can be clicked.
        QObject::connect(panel_.checkBox(b), &QCheckBox::clicked, panel_.checkGroup(), [this, b](bool on) {
            // The same boxes serve the bit field editors, where they are independent of each
            // other.
            if (!p1038Open_)
                return;
            // Ticking one box locks the other two, and clearing it frees them again.
            for (int other = 0; other < 3; ++other)
                if (other != b)
                    panel_.checkBox(other)->setEnabled(!on);
        });
    }
}

// Blanks around the number are allowed, so " 12 " gives 12. An empty text, "1.5" or a number too
// large for an int gives no value, and the editors then open without one.
std::optional<int> ChoiceEditors::wholeNumber(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString ChoiceEditors::text(int n) const
{
    return ctx_.text(n);
}

// Common start of the editors that use the choice list. Entries are only appended here, so the
// list has to be empty by the time the loop starts.
void ChoiceEditors::showList(int number, int title, int hint, const QStringList& entries, int helpContext)
{
    RadioGroup* list = panel_.choiceList();
    // init_ is optional. It gets true for an editor based on the choice list and false for one
    // made of check boxes, and it runs before the new hint, title and entries are set.
    EditorPanel::setHelpContext(list, helpContext);
    if (init_)
        init_(true);
    // Set even without a hint, because the list is shared and would otherwise keep the one of the
    // editor before.
    list->setToolTip(hint == kCleared ? QString() : text(hint));
    list->setTitle(title > 0 ? text(title) : QString());
    for (const QString& e : entries)
        list->addItem(e);
    if (auto main = mainHelpContextFor(number))
        view_.setMainHelpContext(*main);
}

namespace {

// The texts are fetched through the function passed in, since this helper has no access to the
// language itself. An item with before "O2 : " and the entry SwitchOn becomes "O2 : " and that
// text.
QStringList render(const std::vector<Item>& items, const std::function<QString(int)>& text)
{
    QStringList out;
    for (const Item& i : items)
        out << i.before + (i.entry > 0 ? text(i.entry) : QString()) + i.after
                   + (i.entry2 > 0 ? text(i.entry2) : QString());
    return out;
}

} // namespace

bool ChoiceEditors::openSignedFamily(int number, std::optional<int> v)
{
    for (const SignedFamily& f : signedFamilies()) {
        const auto it = std::find(f.params.begin(), f.params.end(), number);
        if (it == f.params.end())
            continue;
        // The parameter's place in its family selects the title: P1167 is third, so t = -3.
        const int t = f.titles[static_cast<size_t>(it - f.params.begin())];
        const auto textOf = [this](int n) { return text(n); };
        // A negative title is passed as 0, which empties the title; the numbered one is then set
        // below, after showList() can no longer overwrite it.
        showList(number, t > 0 ? t : 0, f.hint, render(f.entries(), textOf), helpContextFor(number));
        if (t < 0)
            panel_.choiceList()->setTitle(text(Text::SwitchingFunction) + QStringLiteral(" %1").arg(-t));
        panel_.choiceList()->setColumns(2);
        // The repeated "none" heading the negative entries is covered once the list is placed.
        coveredEntry_ = f.firstColumn;
        // The inverse of value(): with firstColumn 8, the value -3 selects 8 + 3 = 11. Without a
        // value nothing is selected here.
        if (v)
            panel_.choiceList()->setItemIndex(*v >= 0 ? *v : f.firstColumn - *v);
        return true;
    }
    return false;
}

bool ChoiceEditors::openOwnMapping(int number, std::optional<int> v)
{
    static const std::vector<int> current = {44, 76, 160};
    const auto textOf = [this](int n) { return text(n); };
    if (listed(current, number)) {
        // The base entry is the title and the six entries after it are the choices, in the order
        // of kCurrentCodes.
        const int base = number == 44   ? Text::RampShapeJog
                         : number == 76 ? Text::RampShapeReference
                                        : Text::RampShapePositioning;
        std::vector<Item> items;
        for (int e = base + 1; e <= base + 6; ++e)
            items.push_back(T(e));
        showList(number, base, Text::RampShapeHint, render(items, textOf), number);
        // Looks for the code and keeps the fallback if there is none: 66 gives index 3, while 5
        // gives kCurrentCodeOther.
        int index = kCurrentCodeOther;
        for (int i = 0; i < 6; ++i)
            if (v && kCurrentCodes[i] == *v)
                index = i;
        panel_.choiceList()->setItemIndex(index);
        return true;
    }
    if (number == 1034) {
        const std::vector<Item> items = {
            L(" QUEX 01.. -> 1A version (max 1,4A)"), L(" QUEX 02.. -> 2A version (max 2,8A)"),
            L(" QUEX 03.. -> 3A version (max 4,2A)"), L(" NQUEX 04.. -> 4A version (max 4,0A)"),
            L(" QUEX 04.. -> 4A version (max 5,6A)"), L(" QUEX 06.. -> 6A/8A version (max 8,4A)"),
            L("NQUEX 06.. -> 6A version (max 6,0A)"), L(" QUEX 12.. -> 12A version (max 14,5A)")};
        showList(number, Text::DriveVariant, kCleared, render(items, textOf), number);
        if (v) {
            // The codes follow the indexes with an offset of 1 up to 7, but the last one jumps: 12
            // is index 7. The entries above must keep the order of kVariantCodes.
            int index = *v; // a value without an entry is handed to the list as it is
            for (int i = 0; i < 8; ++i)
                if (kVariantCodes[i] == *v)
                    index = i;
            panel_.choiceList()->setItemIndex(index);
        }
        return true;
    }
    return false;
}

bool ChoiceEditors::openPlain(int number, std::optional<int> v)
{
    const auto textOf = [this](int n) { return text(n); };
    for (const Plain& p : plainEditors()) {
        if (!listed(p.params, number))
            continue;
        showList(number, p.title, p.hint, render(p.entries, textOf), helpContextFor(number));
        RadioGroup* list = panel_.choiceList();
        if (number == 1045 || number == 1130)
            list->setColumns(2);
        // These lists are longer than the others and get a higher place and more height. afterOk()
        // puts the geometry back, so a parameter added here has to be added there too.
        if (number == 1053 || number == 1143)
            list->setGeometry(list->x(), 190, list->width(), 179);
        if (number == 1141)
            list->setGeometry(316, list->y(), 326, list->height());
        // P1045 stores 1 for the first entry: the value 9 selects index 8, the entry for no input.
        if (v)
            list->setItemIndex(number == 1045 ? *v - 1 : *v);
        return true;
    }
    return false;
}

bool ChoiceEditors::openMulti(int number, std::optional<int> v)
{
    const auto textOf = [this](int n) { return text(n); };
    // Without a value this gives -1 rather than 0, so that an unknown bit is not passed off as the
    // first choice.
    const auto bit = [&v](int b) { return v ? (*v >> b) & 1 : -1; };
    if (number == 147) {
        // Opened without title or entries: the list itself serves as the group for bit 2 and is
        // filled with the others in the loop.
        showList(number, 0, Text::BasicAxisSettings, {}, number);
        int extra = 0;
        for (int b = 0; b < static_cast<int>(p147Bits().size()); ++b) {
            const BitChoice& c = p147Bits()[static_cast<size_t>(b)];
            // The extra groups are numbered without a gap although bit 2 skips them: bit 1 uses
            // group 1 and bit 3 uses group 2. value() has to walk the bits in the same way.
            RadioGroup* g = b == kListBit ? panel_.choiceList() : panel_.extraGroup(extra++);
            g->setTitle(text(c.title));
            for (const QString& e : render({c.zero, c.one}, textOf))
                g->addItem(e);
            g->setGeometry(EditorPanel::kChoiceList.x(), c.top, EditorPanel::kChoiceList.width(), 45);
            // Below its caption a 45-pixel group has room for one line: the two choices side by side.
            g->setColumns(2);
            g->setItemIndex(bit(b));
            g->show();
            g->raise();
        }
        panel_.placeConfirm(396, 404);
        return true;
    }
    // Two bits in two groups: bit 0 is in the extra group, placed above, and bit 1 is in the list.
    // The value 3 selects the second choice in both.
    if (number == 1140) {
        showList(number, Text::EncoderEvaluation, kCleared,
                 render({T(Text::WithoutIndexPulse), T(Text::WithIndexPulse)}, textOf), number);
        RadioGroup* list = panel_.choiceList();
        list->setGeometry(list->x(), 228, list->width(), 49);
        list->setItemIndex(bit(1));
        // One line below the caption: the two choices side by side.
        list->setColumns(2);
        RadioGroup* g = panel_.extraGroup(0);
        g->setTitle(text(Text::EncoderEvaluation));
        for (const QString& e : render({T(Text::EncoderSingle), T(Text::EncoderQuadruple)}, textOf))
            g->addItem(e);
        g->setGeometry(EditorPanel::kChoiceList.x(), 180, EditorPanel::kChoiceList.width(), 45);
        g->setColumns(2);
        g->setItemIndex(bit(0));
        g->show();
        panel_.placeConfirm(276, 284);
        return true;
    }
    return false;
}

bool ChoiceEditors::openBits(int number, std::optional<int> v)
{
    if (number == 1038) {
        openP1038(v);
        return true;
    }
    const BitField* f = bitFieldOf(number);
    if (!f)
        return false;
    QGroupBox* group = panel_.checkGroup();
    const bool masks = number >= 1060 && number <= 1066;
    // The mask captions come from the catalogue, so the view of all parameters is shown first if
    // the mask rows have not been captured yet. Afterwards the row of this mask is selected, for
    // P1063 the one at index 3.
    if (masks && !views_.Bitmaskenzeilen_erfasst) {
        views_.Alle_Parameter_Anzeigen();
        if (selectRow_)
            selectRow_(catalogue_.Bitmaskenzeilen()[static_cast<size_t>(number - 1060)]);
    }
    EditorPanel::setHelpContext(group, helpContextFor(number));
    if (init_)
        init_(false);
    const bool twoColumns = f->bitsSent == 16;
    panel_.checkbox10_17_visible(twoColumns);
    group->setTitle(text(f->title));
    group->resize(group->width(), f->height);

    QStringList labels;
    if (masks) {
        const int m = number - 1060;
        // Bit names count from 1 through all the masks: the first box of P1062 is 16 * 2 + 1 = 33.
        for (int k = 1; k <= 16; ++k)
            labels << catalogue_.Bitname(16 * m + k);
    } else if (number >= 1070) {
        for (int k = 1; k <= 16; ++k)
            labels << QStringLiteral("L%1").arg(16 * (number - 1070) + k);
    } else if (number == 1021) {
        // Relies on the text numbers between these two being consecutive and in the order of the
        // bits; I7 and I8 follow them.
        for (int e = Text::InputReferenceSwitch; e <= Text::InputTeachIn; ++e)
            labels << text(e);
        labels << QStringLiteral("I7 : STOP") << QStringLiteral("I8 : START Programm");
    } else if (number == 1022) {
        // With i inputs 2 to the power i programs can be told apart: the line for I3 says 8
        // programs and L8.
        for (int i = 1; i <= 7; ++i)
            labels << QStringLiteral("I%1 : max. %2 Progr. / ").arg(i).arg(1 << i) + text(Text::StartLabel)
                          + QStringLiteral(" L%1").arg(1 << i);
    } else if (number == 1098) {
        for (int i = 1; i <= 8; ++i)
            labels << QStringLiteral("I%1 -> L%1").arg(i);
    } else if (number == 1011) {
        for (int e :
             {Text::CurrentReductionAtStandstill, Text::PowerStageOffAfterError, Text::PowerStageOnAtPowerUp,
              Text::MotorPhaseMonitoring, Text::ControlHoldingBrake, Text::FastCurrentController})
            labels << text(e);
        group->move(group->x(), 256);
        panel_.setFirstColumnWidth(205);
    }
    // Boxes without a label of this editor are hidden rather than left with an old caption.
    for (int b = 0; b < 16; ++b) {
        QCheckBox* box = panel_.checkBox(b);
        box->setText(b < labels.size() ? labels.at(b) : QString());
        box->setAccessibleName(box->text());
        // Only the first column is handled here; the second was settled by checkbox10_17_visible()
        // above.
        if (b < 8)
            box->setVisible(b < labels.size());
    }
    // A missing value is shown as 0, with no box ticked.
    panel_.checkbox_werte(v.value_or(0));
    return true;
}

// The value is made of three parts: the low two bits hold 0, 1 or 2 for the exclusive trio, 4
// stands for the fourth box and 8 for the fifth. So 13 = 1 + 4 + 8 ticks the second, fourth and
// fifth boxes.
void ChoiceEditors::openP1038(std::optional<int> v)
{
    QGroupBox* group = panel_.checkGroup();
    EditorPanel::setHelpContext(group, 1038);
    if (init_)
        init_(false);
    panel_.checkbox10_17_visible(false);
    group->setTitle(text(Text::ReferenceRun));
    group->setGeometry(group->x(), 256, group->width(), 95);
    const int entries[] = {Text::ReferenceRunToSwitch, Text::ReferenceRunToLimitSwitch,
                           Text::ReferenceRunToIndexPulse, Text::ThenMoveToZero, Text::ReferenceAfterPowerUp};
    for (int b = 0; b < 8; ++b) {
        QCheckBox* box = panel_.checkBox(b);
        box->setText(b < 5 ? text(entries[b]) : QString());
        box->setAccessibleName(box->text());
        box->setVisible(b < 5);
        if (b < 5)
            box->resize(205, box->height());
    }
    // Clears all boxes first, so a value that is missing or not recognised leaves none ticked.
    panel_.checkbox_werte(0);
    if (v) {
        const int x = *v;
        // The trio has no fourth choice, so values whose low two bits are 3, such as 7 or 11, are
        // not accepted.
        const bool known = x >= 0 && x <= 14 && (x & 3) != 3;
        if (known) {
            const int trio = x & 3;
            for (int b = 0; b < 3; ++b) {
                panel_.checkBox(b)->setChecked(b == trio);
                // Locked by hand, because setChecked() does not run the click handler that does
                // this for the user.
                panel_.checkBox(b)->setEnabled(b == trio);
            }
        }
        panel_.checkBox(3)->setChecked(x == 4 || x == 5 || x == 6 || x == 12 || x == 13 || x == 14);
        panel_.checkBox(4)->setChecked(x == 8 || x == 9 || x == 10 || x == 12 || x == 13 || x == 14);
    }
    p1038Open_ = true;
}

bool ChoiceEditors::open(int number, std::optional<int> v)
{
    // Left over from the editor before; each opener sets only what it needs itself.
    p1038Open_ = false;
    coveredEntry_ = -1;
    // The first opener that knows the number ends the search, so a parameter listed in two tables
    // would only use the earlier one. If none knows it, the panel has not been changed.
    const bool opened = openSignedFamily(number, v) || openOwnMapping(number, v) || openPlain(number, v)
                        || openMulti(number, v) || openBits(number, v);
    if (!opened)
        return false;
    panel_.fitOpenEditor();
    // Only after fitting, since the covering depends on where the entries finally lie.
    if (coveredEntry_ >= 0)
        panel_.coverEntry(0, coveredEntry_);
    return true;
}

// Reads the controls as they stand and does not check that the editor of this parameter is the one
// open.
QString ChoiceEditors::value(int number) const
{
    const RadioGroup* list = panel_.choiceList();
    const int i = list->itemIndex();
    for (const SignedFamily& f : signedFamilies()) {
        if (!listed(f.params, number))
            continue;
        if (i < f.firstColumn)
            return QString::number(i);
        // The second "none" is handled apart, as the general form would give "-0". With
        // firstColumn 5, index 8 gives "-3".
        return i == f.firstColumn ? QStringLiteral("0") : QStringLiteral("-%1").arg(i - f.firstColumn);
    }
    // An index outside the table is returned as it is, which also keeps the array access in range.
    if (number == 44 || number == 76 || number == 160)
        return i >= 0 && i < 6 ? QString::number(kCurrentCodes[i]) : QString::number(i);
    if (number == 1034)
        return i >= 0 && i < 8 ? QString::number(kVariantCodes[i]) : QString::number(i);
    if (number == 1045)
        return QString::number(i + 1);
    if (number == 147) {
        // Same walk as in openMulti(), so group and bit match. A group without a selection counts
        // as 0; the second choice in bits 0 and 3 gives 1 + 8 = 9.
        int sum = 0, extra = 0;
        for (int b = 0; b < static_cast<int>(p147Bits().size()); ++b) {
            const RadioGroup* g = b == kListBit ? list : panel_.extraGroup(extra++);
            if (g->itemIndex() == 1)
                sum += 1 << b;
        }
        return QString::number(sum);
    }
    if (number == 1140)
        return QString::number((panel_.extraGroup(0)->itemIndex() == 1 ? 1 : 0) + (i == 1 ? 2 : 0));
    if (number == 1038) {
        int trio = 0;
        // Runs downwards so that the lowest ticked box wins; with none ticked the trio counts as
        // 0.
        for (int b = 2; b >= 0; --b)
            if (panel_.checkBox(b)->isChecked())
                trio = b;
        return QString::number(trio + (panel_.checkBox(3)->isChecked() ? 4 : 0)
                               + (panel_.checkBox(4)->isChecked() ? 8 : 0));
    }
    // Boxes beyond the bits of this editor are masked out, whatever state they were left in: six
    // bits give the mask 63.
    if (const BitField* f = bitFieldOf(number))
        return QString::number(panel_.checkedBits() & ((1 << f->bitsSent) - 1));
    return QString::number(i);
}

// To be called with the text that was confirmed. Other editors use the same list and boxes, so
// what was special to this one is undone here.
void ChoiceEditors::afterOk(int number, const QString& value)
{
    // The value 2 is the RS485 entry of the list. The flag is kept in the shared link context and
    // is cleared again by any other value.
    if (number == 1017)
        ctx_.Listenformat_P1017 = value == QLatin1StringView("2");
    if (number == 1053 || number == 1143) {
        RadioGroup* list = panel_.choiceList();
        list->setGeometry(list->x(), EditorPanel::kCheckGroupTop, list->width(), 145);
    }
    // From here on a click no longer locks the neighbouring boxes.
    p1038Open_ = false;
}

} // namespace quex
