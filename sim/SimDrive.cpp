/*
 * Plays one drive: takes a command line, returns the bytes of its answer, and meanwhile moves a
 * simulated axis and runs a stored program. execute() passes the line to programLine() while a
 * program is being entered, otherwise to special() and then runCommands(), which puts each token
 * through runToken(). The running program comes back into the same runToken() through a callback,
 * and the end of a motion arrives in standstill(). The parameter table is the shared state; values
 * that live elsewhere, such as position and inputs, are copied into it by syncLive() before a
 * read.
 */
#include "sim/SimDrive.h"

#include <cmath>

namespace quexsim {

namespace {

// Warning and error bits the simulated drive raises.
constexpr int kWarnPowerOff = 16; // motion asked for while the power stage is off
constexpr int kWarnDeviation = 32; // encoder position differs from the commanded one
constexpr int kErrorProgram = 8192; // the program stopped on a fault

QByteArray lines(const QByteArrayList& ls)
{
    // Every answer starts after a line feed; every answer line ends with "\n\r".
    return "\n" + ls.join("\n\r") + "\n\r";
}

bool isQuery(const QByteArray& t)
{
    return t.endsWith('?');
}

} // namespace

SimDrive::SimDrive(quex::Clock& clock, const DriveConfig& config, bool rs485)
    : config_(config), axis_(clock), program_(clock)
{
    params_.set("P1050", config_.address);
    params_.set("P1017", rs485 ? 2 : 0);
    // Taken after the address and the interface are set, so the snapshot for resetToFactory()
    // comes from the configured table and not from its bare defaults.
    factory_ = params_.storedLines();
    // The callbacks capture this, so the drive has to stay at one address for as long as the axis
    // and the program may call them.
    axis_.onStandstill = [this] { standstill(); };
    program_.execute = [this](const QByteArray& cmd) { return runProgramCommand(cmd); };
    program_.holds = [this](const QByteArray& cond) { return conditionHolds(cond); };
    program_.onFault = [this](const QByteArray&) { raiseError(kErrorProgram); };
}

bool SimDrive::german() const
{
    return params_.value("P265") == 0;
}
bool SimDrive::echoes() const
{
    return params_.value("P1017") != 2;
}

QByteArray SimDrive::message(const char* german, const char* english, const QByteArray& detail) const
{
    // this-> is needed because the parameter german hides the method. The result looks like
    // "\n**Unknown command XY\r" and, unlike lines(), ends without a second line feed.
    QByteArray text = this->german() ? german : english;
    if (!detail.isEmpty())
        text += ' ' + detail;
    return "\n**" + text + "\r";
}

int SimDrive::stateDigit() const
{
    // The order sets the priority: an error hides a running program, which hides a motion, which
    // hides the power state. A powered drive at rest without errors thus answers "ok1".
    if (params_.value("P11") != 0)
        return 4;
    if (program_.running())
        return 3;
    if (axis_.moving())
        return 2;
    return axis_.power() ? 1 : 0;
}

QByteArray SimDrive::answerOk(bool withState) const
{
    return lines({withState ? "ok" + QByteArray::number(stateDigit()) : QByteArray("ok")});
}

QByteArray SimDrive::titleLine(const QByteArray& command) const
{
    // Without the echo (RS485) a listing starts with its own title, the request itself.
    return echoes() ? QByteArray() : command;
}

void SimDrive::setInputs(quint16 bits)
{
    inputs_ = bits;
}
void SimDrive::setAdc(int value)
{
    params_.set("P1046", qBound(0, value, 1023));
}
void SimDrive::raiseError(int bits)
{
    // The bits are added to those already set, so an earlier error stays visible beside the new
    // one.
    params_.set("P11", int(params_.value("P11")) | bits);
}
void SimDrive::raiseWarning(int bits)
{
    params_.set("P12", int(params_.value("P12")) | bits);
}

double SimDrive::reportedPosition() const
{
    if (params_.value("P1053") != 8)
        return axis_.position();
    // In encoder mode the position is the base plus the axis travel since the reference point,
    // scaled by lines / 50 and by P1054. With 500 lines, P1054 = 1 and a travel of 100 the count
    // grows by 1000. With 0 lines the position stays at the base.
    const double counts = (axis_.position() - encoderRef_) * config_.encoderLines / 50.0;
    return encoderBase_ + counts * params_.value("P1054");
}

void SimDrive::setReportedPosition(double p)
{
    if (params_.value("P1053") == 8) {
        // Moves only the zero of the encoder count: the travel since the reference becomes 0, so
        // the reported position is exactly p while the axis keeps its own.
        encoderRef_ = axis_.position();
        encoderBase_ = p;
    } else {
        axis_.setPosition(p);
    }
}

void SimDrive::syncLive()
{
    // Rounded to thousandths, so 12.34567 is stored as 12.346; queries, listings and program
    // conditions see this value.
    params_.set("P51", std::round(reportedPosition() * 1000) / 1000);
    params_.set("P336", axis_.moving() ? 0 : 1);
    params_.set("P0", program_.running() ? 1 : 0);
    params_.set("P134", axis_.power() ? 1 : 0);
    params_.set("P1031", jogWord_);
    params_.set("P1043", referenced_ ? 1 : 0);
    // The input word is split into its low and high byte: 0x0103 gives P1300 = 3 and P1301 = 1,
    // while IN keeps the whole word.
    params_.set("P1300", inputs_ & 0xff);
    params_.set("P1301", inputs_ >> 8);
    params_.set("IN", inputs_);
    params_.set("WA", axis_.moveStart());
    params_.set("WP", axis_.target());
    params_.set("WR", axis_.moving() ? std::fabs(axis_.target() - axis_.position()) : 0);
}

void SimDrive::standstill()
{
    if (referencing_) {
        referencing_ = false;
        referenced_ = true;
        // Zeroing the axis and both encoder values makes the reported position 0 in either mode.
        axis_.setPosition(0);
        encoderRef_ = 0;
        encoderBase_ = 0;
    } else if (params_.value("P1053") == 8 && positioning_) {
        // Checked only after a positioning with the encoder in use. With a target of 1000, a
        // reported 990 and P1026 = 5 the difference of 10 raises the warning.
        if (std::fabs(reportedPosition() - axis_.target()) > params_.value("P1026"))
            raiseWarning(kWarnDeviation);
    }
    positioning_ = false;
    // Comes after the flags are cleared: if the program starts its next positioning from within
    // this call, clearing positioning_ later would lose it.
    program_.motionDone();
}

bool SimDrive::conditionHolds(const QByteArray& cond)
{
    if (cond.toUpper() == "RUN")
        return program_.running();
    const int eq = cond.indexOf('=');
    const auto i = params_.find(cond.left(eq));
    const auto v = parseNumber(cond.mid(eq + 1));
    if (eq <= 0 || !i || !v)
        return false;
    // The table must be brought up to date before the comparison, which is exact. An unknown name
    // or an unreadable number has already made the condition false.
    syncLive();
    return params_.value(*i) == *v;
}

// --- one command ------------------------------------------------------------------------------

SimDrive::Result SimDrive::runToken(const QByteArray& token, bool inProgram)
{
    const QByteArray up = token.toUpper();
    // Without power a motion command is dropped with a warning in P12, yet it returns the same
    // plain result as a success, so the sender gets no error message.
    auto motionAllowed = [this] {
        if (axis_.power())
            return true;
        raiseWarning(kWarnPowerOff);
        return false;
    };
    // Starts an endless move in one direction; the word 0 to 3 tells the four jog commands apart
    // and is shown as P1031. No wait is requested, so a program goes on while the axis turns.
    auto jog = [&](int dir, bool fast, int word) {
        if (!motionAllowed())
            return Result{};
        jogWord_ = word;
        axis_.setOverride(int(params_.value("P108")));
        axis_.jog(dir, params_.value(fast ? "P1020" : "P1019"), params_.value("P1018"));
        return Result{};
    };
    // These two commands differ only in case, so they are compared with the token itself and not
    // with its upper-case form: "s" stops the axis and the program, "S" only the program.
    if (token == "s") {
        axis_.stop();
        program_.stop();
        return {};
    }
    if (token == "S") {
        program_.stop();
        return {};
    }
    if (up == "ON") {
        axis_.setPower(true);
        return {};
    }
    if (up == "OFF") {
        axis_.setPower(false);
        return {};
    }
    if (up == "RS")
        return jog(1, false, 0);
    if (up == "LS")
        return jog(-1, false, 1);
    if (up == "RF")
        return jog(1, true, 2);
    if (up == "LF")
        return jog(-1, true, 3);
    if (up == "E" || up == "H") {
        if (!motionAllowed())
            return {};
        // Set again before each motion, since restoring the table changes P108 without telling the
        // axis.
        axis_.setOverride(int(params_.value("P108")));
        if (up == "E") {
            // The flag is set before the move, so that a standstill reported from within moveTo()
            // already finds it.
            positioning_ = true;
            axis_.moveTo(params_.value("P47"), params_.value("P91"), params_.value("P138"));
        } else {
            referencing_ = true;
            axis_.moveTo(0, params_.value("P41"), params_.value("P42"));
        }
        Result r;
        // A wait is requested only if the axis really moves; a program already at its target has
        // no standstill to wait for.
        r.waitMotion = axis_.moving();
        return r;
    }
    if (up == "RUN") {
        program_.start();
        return {};
    }
    if (up == "TRON") {
        program_.setTrace(true);
        return {};
    }
    if (up == "TROFF") {
        program_.setTrace(false);
        return {};
    }
    if (up == "TR") {
        program_.step();
        return {};
    }
    if (up == "PSAVE") {
        // The copy is taken before the callback, so whoever writes the image out finds the new
        // values.
        eepromParams_ = params_.storedLines();
        if (onEepromWrite)
            onEepromWrite();
        return {};
    }
    if (isQuery(token)) {
        const auto i = params_.find(token.chopped(1));
        if (!i)
            return Result{false, message("Unbekannter Parameter", "Unknown parameter", token.chopped(1))};
        syncLive();
        return Result{true, queryLine(*i)};
    }
    const int eq = token.indexOf('=');
    // A token that begins with "=" has no name and falls through to the unknown command.
    if (eq > 0)
        return assign(token.left(eq), token.mid(eq + 1), inProgram);
    if (!inProgram && (SimProgram::jumpTarget(token) || SimProgram::isReturn(token)))
        return Result{false, message("Nur im Programm", "Program only", token)};
    return Result{false, message("Unbekannter Befehl", "Unknown command", token)};
}

QByteArray SimDrive::queryLine(int index) const
{
    const ParamDef& d = params_.def(index);
    if (d.form == ParamDef::BareWord)
        return params_.bareWord(index);
    // While the program runs, P0 is answered with the bare word RUN instead of a name and value.
    // The caller has to call syncLive() first for live values.
    if (QByteArray(d.name) == "P0" && program_.running())
        return "RUN";
    QByteArray line = d.listedName() + '=' + params_.formatted(index);
    if (QByteArray(d.name) == "P51")
        line += ' '; // the position always carries one character after the number
    return line;
}

SimDrive::Result SimDrive::assign(const QByteArray& name, const QByteArray& value, bool inProgram)
{
    const auto i = params_.find(name);
    if (!i)
        return Result{false, message("Unbekannter Parameter", "Unknown parameter", name)};
    const QByteArray pname = params_.def(*i).name;
    // Handled ahead of the table write, because the next syncLive() would overwrite a stored
    // position.
    if (pname == "P51") { // the position is set, not stored
        const auto v = parseNumber(value);
        if (!v)
            return Result{false, message("Ungueltiger Wert", "Invalid value", name + '=' + value)};
        setReportedPosition(*v);
        return {};
    }
    // Taken before the mode changes, while reportedPosition() still returns the axis position: at
    // 400 both values become 400 and the reading goes on without a jump. If P1053 does not become
    // 8 the two values are not used.
    if (pname == "P1053" && params_.value("P1053") != 8) {
        encoderRef_ = axis_.position();
        encoderBase_ = reportedPosition();
    }
    switch (params_.write(*i, value)) {
    case SimParams::WriteResult::Ok: break;
    case SimParams::WriteResult::ReadOnly:
        return Result{false, message("Parameter nur lesbar", "Parameter is read only", name)};
    case SimParams::WriteResult::OutOfRange:
        return Result{false, message("Wert ausserhalb Bereich", "Value out of range", name + '=' + value)};
    case SimParams::WriteResult::BadNumber:
        return Result{false, message("Ungueltiger Wert", "Invalid value", name + '=' + value)};
    }
    Result r;
    if (pname == "P108") {
        axis_.setOverride(int(params_.value("P108")));
    } else if (pname == "P1004" && params_.value("P1004") == 3) {
        // Writing 3 to P1004 acts as a command; the reset puts the parameter back to 0 afterwards.
        resetToFactory();
    } else if (pname == "P1050") {
        config_.address = int(params_.value("P1050"));
    } else if (pname == "P1100" && inProgram) {
        // P1100 = 5 gives 500 ms. Outside a program the value is stored but nothing waits.
        r.waitMs = int(std::lround(params_.value("P1100") * 100)); // the wait counts tenths of a second
    }
    return r;
}

void SimDrive::resetToFactory()
{
    // Only the working table is reset; the EEPROM copy and the program stay as they are.
    params_.restore(factory_);
    params_.set("P1004", 0);
}

SimProgram::Outcome SimDrive::runProgramCommand(const QByteArray& cmd)
{
    // The answer text is dropped, since a running program has nobody to send it to; only success
    // and the requested waits are passed on.
    const Result r = runToken(cmd, true);
    SimProgram::Outcome o;
    o.ok = r.ok;
    o.waitMotion = r.waitMotion;
    o.waitMs = r.waitMs;
    return o;
}

// --- command lines ----------------------------------------------------------------------------

QByteArray SimDrive::execute(const QByteArray& command)
{
    // Program entry comes first, so that "ver", for instance, is then checked as program text and
    // not answered with the version.
    if (programMode_)
        return programLine(command);
    if (const auto answer = special(command))
        return *answer;
    return runCommands(command);
}

QByteArray SimDrive::executeBroadcast(const QByteArray& command, bool answerAll)
{
    // The command is carried out in any case and only the answer is held back: "ON" switches the
    // power on silently, while "P51?" is answered.
    const QByteArray answer = execute(command);
    const bool query = command.endsWith('?');
    return (query || answerAll) ? answer : QByteArray();
}

std::optional<QByteArray> SimDrive::special(const QByteArray& command)
{
    const QByteArray c = command.trimmed();
    if (c.isEmpty())
        return answerOk();
    if (c.toLower() == "ver")
        return lines({"Version " + config_.firmware.left(6)});
    // Case matters here, unlike in the other special commands: "list." falls through to
    // runCommands().
    if (c == "List.")
        return nextCommandAnswer(c);
    if (c.toLower().startsWith("listp"))
        return listParameters(c);
    if (c.toLower() == "list")
        return listProgram(c);
    if (c.toLower() == "new") {
        // The running program is stopped, but its lines stay in place until "quit" accepts the new
        // ones.
        program_.stop();
        programMode_ = true;
        newProgram_.clear();
        return lines({"pgm"});
    }
    if (c.toLower() == "quit")
        return answerOk(true);
    return std::nullopt;
}

QByteArray SimDrive::runCommands(const QByteArray& command)
{
    QByteArrayList values;
    bool stateful = false;
    for (const QByteArray& token : SimProgram::tokenize(command)) {
        const Result r = runToken(token, false);
        // The first failing token ends the line. Values collected before it are not sent, but the
        // effects of the earlier tokens remain.
        if (!r.ok)
            return r.answer;
        // Only a token that is neither a query nor an assignment asks for the state digit:
        // "P91=500" is answered with "ok", "P91=500 ON" with "ok" and the digit. If there are
        // values, they are the whole answer.
        if (!r.answer.isEmpty())
            values << r.answer;
        else if (!token.contains('='))
            stateful = true;
    }
    if (!values.isEmpty())
        return lines(values);
    return answerOk(stateful);
}

QByteArray SimDrive::programLine(const QByteArray& line)
{
    const QByteArray c = line.trimmed();
    if (c.toLower() == "quit") {
        // Program entry ends even when a label is missing; the lines have to be sent again after a
        // new "new".
        programMode_ = false;
        const QList<int> missing = SimProgram::missingLabels(newProgram_);
        if (!missing.isEmpty()) // the old program stays; the new one would jump nowhere
            return message("label fehlt:", "label missing:", "L" + QByteArray::number(missing.first()));
        program_.setLines(newProgram_);
        // The program reaches the EEPROM copy at once, whereas parameters wait for PSAVE.
        eepromProgram_ = newProgram_;
        if (onEepromWrite)
            onEepromWrite();
        return answerOk(true);
    }
    // All tokens are checked before the line is stored, so one bad token rejects the whole line
    // while program entry goes on.
    for (const QByteArray& token : SimProgram::tokenize(c)) {
        if (!validProgramToken(token))
            return message("Unbekannter Befehl", "Unknown command", token);
    }
    if (newProgram_.size() >= kMaxProgramLines)
        return message("Programmspeicher voll", "Program memory full");
    newProgram_ << c;
    return lines({"pgm"});
}

bool SimDrive::validProgramToken(const QByteArray& token) const
{
    static const QByteArrayList words = {"ON", "OFF", "E",   "H",    "S",     "RS",   "LS",
                                         "RF", "LF",  "RUN", "TRON", "TROFF", "PSAVE"};
    if (SimProgram::isLabel(token) || SimProgram::jumpTarget(token) || SimProgram::isReturn(token))
        return true;
    if (SimProgram::isCondition(token)) {
        // Leaves out the three leading characters of the condition. The number after "=" is not
        // checked here; if it is unreadable the condition is simply false at run time.
        const QByteArray cond = token.mid(3).trimmed();
        return cond.toUpper() == "RUN"
               || (cond.indexOf('=') > 0 && params_.find(cond.left(cond.indexOf('='))));
    }
    if (words.contains(token.toUpper()))
        return true;
    const int eq = token.indexOf('=');
    const QByteArray name = eq > 0 ? token.left(eq) : (token.endsWith('?') ? token.chopped(1) : QByteArray());
    // Checks the name and the form of the number, not the range or write access; a value out of
    // range is accepted here and fails when the program executes it.
    return !name.isEmpty() && params_.find(name) && (eq < 0 || parseNumber(token.mid(eq + 1)));
}

QByteArray SimDrive::listParameters(const QByteArray& command)
{
    int first = 1;
    int count = params_.count();
    const QByteArray range = command.mid(5);
    if (!range.isEmpty()) {
        const int dot = range.indexOf('.');
        bool ok1 = false, ok2 = true;
        // "listp10.5" lists five parameters from the tenth on, table indexes 9 to 13; "listp10"
        // runs to the end of the table. The first number counts from 1, so 0 is refused.
        first = (dot < 0 ? range : range.left(dot)).toInt(&ok1);
        if (dot >= 0)
            count = range.mid(dot + 1).toInt(&ok2);
        if (!ok1 || !ok2 || first < 1 || count < 0)
            return message("Ungueltiger Wert", "Invalid value", command);
    }
    syncLive();
    QByteArrayList out;
    if (!echoes())
        out << command;
    out << QByteArray(); // an empty line before the list
    for (int i = first - 1; i < std::min(params_.count(), first - 1 + count); ++i)
        out << params_.listingLine(i);
    out << "ok";
    return lines(out);
}

QByteArray SimDrive::listProgram(const QByteArray& command)
{
    QByteArrayList out;
    if (!echoes())
        out << command;
    if (params_.value("P1017") != 2)
        out << QByteArray(); // the short listing format of the RS485 interface has no empty line
    out << program_.listing();
    out << "ok";
    return lines(out);
}

QByteArray SimDrive::nextCommandAnswer(const QByteArray& command)
{
    QByteArrayList out;
    if (!echoes())
        out << command;
    out << QByteArray();
    const QByteArray next = program_.nextCommand();
    // With no next command the list holds only the closing "ok".
    if (!next.isEmpty())
        out << next;
    out << "ok";
    return lines(out);
}

// --- EEPROM -----------------------------------------------------------------------------------

void SimDrive::restoreFromEeprom(const QByteArrayList& parameterLines, const QByteArrayList& program)
{
    params_.restore(parameterLines);
    // The address comes from the restored table, so it may differ from the configured one.
    config_.address = int(params_.value("P1050"));
    // The stored copies are set to what was just read, without calling onEepromWrite, since
    // nothing new has to be written.
    eepromParams_ = parameterLines;
    eepromProgram_ = program;
    program_.setLines(program);
}

} // namespace quexsim
