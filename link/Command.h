#pragma once
// Commands to the drive as values: how a reply is read (the kind) and the one place where a
// command line is framed for the wire.

#include <QByteArray>
#include <QByteArrayView>

namespace quex {

/// How the dispatcher reads the reply to a queued command. The numbers 0..23 are the drive
/// protocol's own and never change; 24 and up are kinds of this tool's own. Code compares
/// kinds by name only.
enum class CommandKind : quint8 {
    Plain = 0, // answer needs no evaluation beyond the acknowledgement
    TerminalCharacter = 1, // one character typed in the terminal
    Unused2 = 2,
    ProgramListing = 3, // "list": the drive's program read back
    ProgramLine = 4, // "new" and every program line of a program write
    StatusQuery = 5, // the status poll's queries
    OutputQuery = 6, // an output button asks for the output's state
    LastParameterWrite = 7, // last command of writing every parameter
    AddressConfirm = 8, // "#" + address: the chosen drive answers
    ConnectionQuery = 9, // "P265?" (language) and "P1017?" (listing format)
    OutputQueryAlias = 10, // queued by nothing; read like an output query
    Reconnect = 11, // "#" + remembered address after the link was lost
    TraceList = 12, // "List.": the line being executed
    ConnectQuit = 13, // "quit" to the drive remembered in the settings
    ParameterListing = 14, // "listp": every parameter in one listing
    FirmwareVersion = 15, // "ver"
    ListingFirstPart = 16, // "listp1.20"
    ListingMiddlePart = 17, // "listp" + n + ".20"
    ListingLastPart = 18, // the last block of a read in parts
    ProgramQuit = 19, // "quit" that ends a program write
    ParameterWrite = 20, // one parameter written from the editor
    SearchVersion = 21, // the search asks each drive found for its version
    SearchClose = 22, // the search's closing address command
    EncoderQuery = 23, // "P12?" and "P51?" of the encoder set-up
    CheckedWrite = 24, // a parameter write whose answer is recorded, refusal included
    CheckedRead = 25, // a parameter query whose answer is recorded
};

inline constexpr int kCommandKindCount = 26;

constexpr int kindIndex(CommandKind kind)
{
    return static_cast<int>(kind);
}

/// The kind with number n; Plain for a number outside the kinds.
constexpr CommandKind commandKindOf(int n)
{
    return n >= 0 && n < kCommandKindCount ? static_cast<CommandKind>(n) : CommandKind::Plain;
}

/// "#" + address + text + "\r": the frame of every command line. An empty address gives the
/// command to the drive addressed last, "*" a broadcast, an empty text the address alone.
QByteArray frame(QByteArrayView address, QByteArrayView text);

/// The command text of a framed line: without the closing "\r" and without "#" + address
/// when the line starts with them.
QByteArray unframed(QByteArrayView line, QByteArrayView address);

/// Drive address as the decimal text that goes into a frame.
inline QByteArray addressText(int address)
{
    return QByteArray::number(address);
}

} // namespace quex
