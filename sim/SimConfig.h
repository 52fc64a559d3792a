#pragma once
// Configuration of a simulated line: which drives hang on it, at which rates they talk and how
// they answer. Plain data, so tests and the stand-alone program build it the same way.

#include <QByteArray>
#include <QString>

#include <vector>

namespace quexsim {

struct DriveConfig
{
    int address = 1; ///< 0 to 255; 200 is the master drive
    int baud = 19200; ///< the only rate at which this drive understands the line
    /// Six-character firmware code of the "Version" answer. "050612" reads as firmware 60512.
    QByteArray firmware = "050612";
    /// Encoder lines per revolution (one of the known encoders), 0 for none.
    int encoderLines = 0;
};

struct LineConfig
{
    std::vector<DriveConfig> drives{DriveConfig{}};
    /// Every drive starts with interface P1017 = 2 (RS485): answers come without the echo.
    bool rs485 = false;
    /// Time between the end of a received command line and the first byte of the answer.
    int turnaroundMs = 2;
    /// EEPROM image that "psave" and the program store write; empty keeps it in memory only.
    QString eepromFile;
};

/// Encoder line counts the drive knows (the encoder set-up can tell them apart).
const std::vector<int>& knownEncoderLines();

} // namespace quexsim
