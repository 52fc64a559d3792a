/*
 * Runs a drive program of text lines, one command per timer tick. setLines() splits the lines into
 * one flat list of commands and notes where each label points; start() begins at the first
 * command, and runOne() handles jumps, returns and conditions itself and passes the rest to the
 * execute callback. Its outcome decides whether the next tick follows after a delay or waits for
 * motionDone(). In trace mode no tick is scheduled and step() runs each command.
 */
#include "sim/SimProgram.h"

namespace quexsim {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isAlpha(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isValueChar(char c)
{
    return isDigit(c) || c == '.' || c == '-' || c == '+';
}

// Length of a jump word ("GOSUB", "GOTO", "GS", "GT") at i, 0 when there is none.
int jumpWordAt(const QByteArray& s, int i)
{
    static const char* const words[] = {"GOSUB", "GOTO", "GS", "GT"};
    for (const char* w : words) {
        const int n = static_cast<int>(qstrlen(w));
        // The word must not run on into another letter: "GOTO10" and "GT 10" match, "GTX" does
        // not.
        if (s.mid(i, n).toUpper() == w && (i + n >= s.size() || !isAlpha(s[i + n])))
            return n;
    }
    return 0;
}

} // namespace

SimProgram::SimProgram(quex::Clock& clock) : timer_(clock, [this] { runOne(); })
{
    // Each command arms the timer again with its own delay.
    timer_.setSingleShot(true);
}

// Splits a line into commands, which need no blank between them: "W=100A=5" gives "W=100" and
// "A=5". A jump keeps its number and a condition its comparison, so "IF P0=1 GOTO 20" gives "IF
// P0=1" and "GOTO 20". Each branch consumes at least one character, so the loop ends on any input.
QByteArrayList SimProgram::tokenize(const QByteArray& line)
{
    QByteArrayList out;
    const int n = static_cast<int>(line.size());
    int i = 0;
    while (i < n) {
        while (i < n && line[i] == ' ')
            ++i;
        if (i >= n)
            break;
        const int start = i;
        if (const int w = jumpWordAt(line, i)) {
            i += w;
            while (i < n && line[i] == ' ')
                ++i;
            while (i < n && isDigit(line[i]))
                ++i;
        } else if (line.mid(i, 3).toUpper() == "IF ") {
            i += 3;
            while (i < n && line[i] == ' ')
                ++i;
            while (i < n && (isAlpha(line[i]) || isDigit(line[i])))
                ++i;
            if (i < n && line[i] == '=') {
                ++i;
                while (i < n && isValueChar(line[i]))
                    ++i;
            }
        } else if (isAlpha(line[i])) {
            while (i < n && (isAlpha(line[i]) || isDigit(line[i])))
                ++i;
            if (i < n && line[i] == '=') {
                const int valueStart = ++i;
                while (i < n && isValueChar(line[i]))
                    ++i;
                if (i == valueStart) // not a number: the whole word is the (bad) value
                    while (i < n && line[i] != ' ')
                        ++i;
            } else if (i < n && line[i] == '?') {
                ++i;
            }
        } else {
            while (i < n && line[i] != ' ')
                ++i; // not a command: kept whole so that the drive can refuse it
        }
        out << line.mid(start, i - start);
    }
    return out;
}

bool SimProgram::isLabel(const QByteArray& token, int* number)
{
    if (token.size() < 2 || (token[0] != 'L' && token[0] != 'l'))
        return false;
    for (int i = 1; i < token.size(); ++i)
        if (!isDigit(token[i]))
            return false;
    if (number)
        *number = token.mid(1).toInt();
    return true;
}

// A jump word without a number gives no target; runOne() then hands it to execute like an ordinary
// command.
std::optional<int> SimProgram::jumpTarget(const QByteArray& token, bool* isCall)
{
    const int w = jumpWordAt(token, 0);
    if (!w)
        return std::nullopt;
    bool ok = false;
    const int target = token.mid(w).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    if (isCall)
        *isCall = token.left(2).toUpper() == "GS" || token.left(5).toUpper() == "GOSUB";
    return target;
}

bool SimProgram::isReturn(const QByteArray& token)
{
    const QByteArray t = token.toUpper();
    return t == "RT" || t == "RETURN";
}

bool SimProgram::isCondition(const QByteArray& token)
{
    return token.left(3).toUpper() == "IF ";
}

// Lists each missing label once, in the order of the first jump to it.
QList<int> SimProgram::missingLabels(const QByteArrayList& lines)
{
    QList<int> labels, targets, missing;
    for (const QByteArray& line : lines) {
        for (const QByteArray& t : tokenize(line)) {
            int n = 0;
            if (isLabel(t, &n))
                labels << n;
            else if (const auto target = jumpTarget(t))
                targets << *target;
        }
    }
    for (int t : targets)
        if (!labels.contains(t) && !missing.contains(t))
            missing << t;
    return missing;
}

void SimProgram::setLines(const QByteArrayList& lines)
{
    stop();
    lines_ = lines;
    rebuild();
}

QByteArrayList SimProgram::listing() const
{
    QByteArrayList out;
    for (QByteArray line : lines_) {
        // Changes only the copy that is listed; lines_ and the commands that run keep "IF P0=1",
        // whose length is the 7 below.
        const int at = line.toUpper().indexOf("IF P0=1");
        if (at >= 0)
            line.replace(at, 7, "IF RUN");
        out << line;
    }
    return out;
}

void SimProgram::rebuild()
{
    flat_.clear();
    labels_.clear();
    for (int l = 0; l < lines_.size(); ++l) {
        for (const QByteArray& t : tokenize(lines_[l])) {
            int n = 0;
            // A label takes no place in flat_ but points at the command after it. At the end of
            // the program that is flat_.size(), which runOne() treats as the end. If a label
            // occurs twice, the last one counts.
            if (isLabel(t, &n))
                labels_[n] = static_cast<int>(flat_.size());
            else
                flat_.push_back({t, l});
        }
    }
}

void SimProgram::start()
{
    stop();
    pc_ = 0;
    stack_.clear();
    running_ = !flat_.empty();
    // In trace mode the program is now running but waits at its first command for step().
    if (running_ && !trace_)
        scheduleNext(1);
}

void SimProgram::stop()
{
    running_ = false;
    waitingMotion_ = false;
    timer_.stop();
}

void SimProgram::setTrace(bool on)
{
    trace_ = on;
    // Leaving trace mode resumes the program, unless a tick is already due or motionDone() will
    // continue it.
    if (!on && running_ && !waitingMotion_ && !timer_.isActive())
        scheduleNext(1);
}

QByteArray SimProgram::nextCommand() const
{
    if (!running_ || pc_ < 0 || pc_ >= static_cast<int>(flat_.size()))
        return {};
    return flat_[static_cast<size_t>(pc_)].text;
}

void SimProgram::step()
{
    if (running_ && trace_) {
        // A step does not wait for a move or delay still in progress.
        waitingMotion_ = false;
        timer_.stop();
        runOne();
    }
}

void SimProgram::motionDone()
{
    // A standstill the program is not waiting for must not push it on.
    if (running_ && waitingMotion_) {
        waitingMotion_ = false;
        if (!trace_)
            scheduleNext(1);
    }
}

void SimProgram::scheduleNext(int ms)
{
    timer_.setInterval(std::max(ms, 1)); // one command per millisecond at most: no busy loops
    timer_.start();
}

void SimProgram::fault(const QByteArray& why)
{
    // Stopped first, so the callback finds the program no longer running.
    stop();
    if (onFault)
        onFault(why);
}

// Skips the rest of the source line after a false condition. pc_ must still point at the
// condition, as its line number decides where to stop.
void SimProgram::skipToNextLine()
{
    const int line = flat_[static_cast<size_t>(pc_)].line;
    while (pc_ < static_cast<int>(flat_.size()) && flat_[static_cast<size_t>(pc_)].line == line)
        ++pc_;
}

void SimProgram::runOne()
{
    // If execute stops the program, the code below may still arm the timer; that tick then ends
    // here.
    if (!running_)
        return;
    // Reached when the last command had a delay or a move to wait for.
    if (pc_ >= static_cast<int>(flat_.size())) {
        stop();
        return;
    }
    // A copy, so it stays valid even if execute leads to setLines() and flat_ is rebuilt.
    const QByteArray cmd = flat_[static_cast<size_t>(pc_)].text;
    Outcome outcome;
    bool isCall = false;
    if (const auto target = jumpTarget(cmd, &isCall)) {
        const auto label = labels_.find(*target);
        if (label == labels_.end())
            return fault("label");
        if (isCall) {
            if (static_cast<int>(stack_.size()) >= kReturnLevels)
                return fault("stack");
            // The return goes to the command after the call, even in the middle of a line.
            stack_.push_back(pc_ + 1);
        }
        pc_ = label->second;
    } else if (isReturn(cmd)) {
        if (stack_.empty())
            return fault("return");
        pc_ = stack_.back();
        stack_.pop_back();
    } else if (isCondition(cmd)) {
        // Without a holds callback every condition counts as false.
        if (holds && holds(cmd.mid(3).trimmed()))
            ++pc_;
        else
            skipToNextLine();
    } else {
        outcome = execute ? execute(cmd) : Outcome{};
        if (!outcome.ok)
            return fault(cmd);
        ++pc_;
    }
    const bool atEnd = pc_ >= static_cast<int>(flat_.size());
    // After the last command the program ends at once if nothing is left to wait for; otherwise it
    // stays running until the delay or move is over.
    if (atEnd && ((!outcome.waitMotion && outcome.waitMs == 0) || trace_)) {
        stop();
        return;
    }
    if (outcome.waitMotion) {
        // Set only after execute has returned, so motionDone() must come later than that to
        // continue the program.
        waitingMotion_ = true;
        return;
    }
    if (!trace_)
        scheduleNext(outcome.waitMs);
}

} // namespace quexsim
