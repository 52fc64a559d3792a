#pragma once
// Whether the drive is reached over RS232 (it echoes every command line before answering) or
// over an RS485 bus (it answers without the echo). The dispatcher completes replies
// differently on each, so a wrong guess leaves every command unanswered. What the user says
// on the command line wins; otherwise the drive's answer to its address decides, as in the
// window's search; without an answer the settings file's "RS485=" line is taken.

#include "cli/CliRequest.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quexcli {

/// What came back to the address-only command "#a\r" so far: nullopt while it holds no
/// complete acknowledgement ("ok" up to its carriage return); otherwise true when the
/// acknowledgement came without the echo.
std::optional<bool> answeredWithoutEcho(const QByteArray& received);

/// The "RS485=" setting of a settings file; nullopt when the file or the line is missing or
/// its value is no number.
std::optional<bool> settingsFileRs485(const QString& path);

/// True for RS485. given: the command line; probe: answeredWithoutEcho of the drive's answer
/// (nullopt without one); settings: settingsFileRs485.
bool chooseRs485(LineInterface given, std::optional<bool> probe, std::optional<bool> settings);

} // namespace quexcli
