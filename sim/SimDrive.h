#pragma once
// One simulated drive: its parameters, its axis, its stored program and the command language
// it understands. The line (SimLine) hands it complete command lines addressed to it and sends
// its answers; the drive itself knows nothing of rates or framing on the wire.

#include "base/Clock.h"
#include "sim/SimConfig.h"
#include "sim/SimMotion.h"
#include "sim/SimParams.h"
#include "sim/SimProgram.h"

#include <QByteArray>
#include <QByteArrayList>

#include <functional>
#include <optional>

namespace quexsim {

class SimDrive
{
public:
    SimDrive(quex::Clock& clock, const DriveConfig& config, bool rs485);

    int address() const { return config_.address; }
    int baud() const { return config_.baud; }
    const DriveConfig& config() const { return config_; }

    /// Runs one command (the text after "#" and the address) and returns the answer as it
    /// goes on the wire after the echo: "\n" + lines ended by "\n\r", or a drive message.
    /// An empty result means the drive stays silent.
    QByteArray execute(const QByteArray& command);
    /// The echo of the command line is sent (interface P1017 is not RS485).
    bool echoes() const;
    /// The answer to a command that a broadcast reaches; queries answer, others stay silent
    /// unless answerAll is set.
    QByteArray executeBroadcast(const QByteArray& command, bool answerAll);
    /// Builds a drive message in the drive's language (P265).
    QByteArray message(const char* german, const char* english, const QByteArray& detail = {}) const;

    // --- state for tests and for the stand-alone program's status output
    SimParams& params() { return params_; }
    const SimParams& params() const { return params_; }
    SimAxis& axis() { return axis_; }
    SimProgram& program() { return program_; }
    bool inProgramMode() const { return programMode_; }

    /// Digital inputs I1 to I16 (bit 0 is I1), the analogue value and the registers.
    void setInputs(quint16 bits);
    quint16 inputs() const { return inputs_; }
    void setAdc(int value);
    void raiseError(int bits);
    void raiseWarning(int bits);
    /// P51 as the drive reports it: steps, or encoder counts times P1054 in encoder mode.
    double reportedPosition() const;
    bool referenced() const { return referenced_; }

    /// Parameters and program as stored by "psave" / a program write.
    void restoreFromEeprom(const QByteArrayList& parameterLines, const QByteArrayList& program);
    const QByteArrayList& eepromParameters() const { return eepromParams_; }
    const QByteArrayList& eepromProgram() const { return eepromProgram_; }
    /// Called when the drive wants its EEPROM image written.
    std::function<void()> onEepromWrite;

    static constexpr int kMaxProgramLines = 1000;

private:
    struct Result
    {
        bool ok = true;
        QByteArray answer; ///< a value line, or the drive message when !ok
        bool waitMotion = false;
        int waitMs = 0;
    };

    QByteArray answerOk(bool withState = false) const;
    QByteArray runCommands(const QByteArray& line);
    Result runToken(const QByteArray& token, bool inProgram);
    Result assign(const QByteArray& name, const QByteArray& value, bool inProgram);
    QByteArray queryLine(int index) const;
    std::optional<QByteArray> special(const QByteArray& command);
    QByteArray programLine(const QByteArray& line);
    bool validProgramToken(const QByteArray& token) const;
    QByteArray listParameters(const QByteArray& command);
    QByteArray listProgram(const QByteArray& command);
    QByteArray nextCommandAnswer(const QByteArray& command);
    QByteArray titleLine(const QByteArray& command) const;
    SimProgram::Outcome runProgramCommand(const QByteArray& cmd);
    bool conditionHolds(const QByteArray& cond);
    void setReportedPosition(double p);
    void syncLive();
    void standstill();
    void resetToFactory();
    int stateDigit() const;
    bool german() const;

    DriveConfig config_;
    SimParams params_;
    SimAxis axis_;
    SimProgram program_;
    QByteArrayList factory_;
    QByteArrayList eepromParams_;
    QByteArrayList eepromProgram_;
    bool programMode_ = false;
    QByteArrayList newProgram_;
    quint16 inputs_ = 0;
    int jogWord_ = 0;
    bool referenced_ = false;
    bool referencing_ = false;
    bool positioning_ = false;
    double encoderRef_ = 0;
    double encoderBase_ = 0;
};

} // namespace quexsim
