#pragma once
// The drive's stored motion program and its execution. A program line holds commands
// separated by blanks ("V=100 W=360 E"); "L12" marks a label, "GT 12" jumps to it, "GS 12"
// calls it as a subroutine (four return levels), "RT" returns, "IF name=value" runs the rest of
// its line only when the condition holds. In trace mode the program stands before each command
// until "TR" runs it.

#include "base/Clock.h"

#include <QByteArray>
#include <QByteArrayList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quexsim {

class SimProgram
{
public:
    /// What the drive did with one command of the program.
    struct Outcome
    {
        bool ok = true;
        bool waitMotion = false; ///< go on when the axis stands still
        int waitMs = 0; ///< go on after this time
    };

    explicit SimProgram(quex::Clock& clock);

    void setLines(const QByteArrayList& lines);
    const QByteArrayList& lines() const { return lines_; }
    /// The lines as the drive lists them ("IF P0=1" is written "IF RUN").
    QByteArrayList listing() const;

    /// The commands of one line, in the drive's token boundaries.
    static QByteArrayList tokenize(const QByteArray& line);
    static bool isLabel(const QByteArray& token, int* number = nullptr);
    /// Jump or call target of "GT n"/"GOTO n"/"GS n"/"GOSUB n".
    static std::optional<int> jumpTarget(const QByteArray& token, bool* isCall = nullptr);
    static bool isReturn(const QByteArray& token);
    static bool isCondition(const QByteArray& token);
    /// Jump targets of the given lines without a label.
    static QList<int> missingLabels(const QByteArrayList& lines);

    std::function<Outcome(const QByteArray& command)> execute;
    std::function<bool(const QByteArray& condition)> holds;
    /// A run-time fault (bad return, full return stack, failed command) ends the program.
    std::function<void(const QByteArray& why)> onFault;

    void start();
    void stop();
    bool running() const { return running_; }
    void setTrace(bool on);
    bool trace() const { return trace_; }
    /// Runs the command the program stands before (trace mode).
    void step();
    /// The command the program will run next, empty when there is none.
    QByteArray nextCommand() const;
    /// The axis came to a standstill.
    void motionDone();
    int returnDepth() const { return static_cast<int>(stack_.size()); }
    static constexpr int kReturnLevels = 4;

private:
    struct Token
    {
        QByteArray text;
        int line;
    };
    void rebuild();
    void runOne();
    void advance();
    void skipToNextLine();
    void scheduleNext(int ms);
    void fault(const QByteArray& why);

    quex::Timer timer_;
    QByteArrayList lines_;
    std::vector<Token> flat_;
    std::map<int, int> labels_; // label number -> index of the command after it
    std::vector<int> stack_;
    int pc_ = 0;
    bool running_ = false;
    bool trace_ = false;
    bool waitingMotion_ = false;
};

} // namespace quexsim
