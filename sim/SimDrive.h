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
    bool masterRunning() const { return masterRunning_; }

    /// Digital inputs I1 to I16 (bit 0 is I1), the analogue value and the registers.
    void setInputs(quint16 bits);
    void setAdc(int value);
    void raiseError(int bits);
    void raiseWarning(int bits);

    /// Parameters and program as stored by "psave" / a program write.
    void restoreFromEeprom(const QByteArrayList& parameterLines, const QByteArrayList& program);
    QByteArrayList eepromParameterLines() const;
    /// Called when the drive wants its EEPROM image written.
    std::function<void()> onEepromWrite;

private:
    QByteArray answerOk(bool withState = false) const;
    QByteArray runCommands(const QByteArray& command);
    std::optional<QByteArray> special(const QByteArray& command);
    QByteArray programLine(const QByteArray& line);
    QByteArray listParameters(const QByteArray& command);
    QByteArray listProgram(const QByteArray& command);
    QByteArray nextCommandAnswer(const QByteArray& command);
    QByteArray titleLine(const QByteArray& command) const;
    int stateDigit() const;
    bool german() const;

    quex::Clock& clock_;
    DriveConfig config_;
    SimParams params_;
    SimAxis axis_;
    SimProgram program_;
    bool programMode_ = false;
    QByteArrayList newProgram_;
    bool masterRunning_ = false;
};

} // namespace quexsim
