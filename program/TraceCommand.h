#pragma once
// What a single step in trace mode does, judged from the text of the command the drive is
// about to execute. The drive's command language stays opaque; only jumps, calls, returns,
// waits and motions matter for following the program in the editor.

#include <QString>

#include <array>
#include <optional>

namespace quex {

struct TraceCommand
{
    enum class Kind {
        Other,
        Jump,
        Call,
        Return,
        Motion
    };

    /// First match wins: jump, call, return (only while a return position is stored), motion.
    static Kind classify(const QString& command, bool returnStored);
    /// The label the next highlight looks for after a jump or call: "L" + the target as
    /// written ("GT 12" gives "L12").
    static QString jumpLabel(const QString& command);
    /// A wait "D=<tenths of a second>" gives its duration in ms; nullopt when the command is
    /// no wait or its value is no valid number. Negative values count as no wait.
    static std::optional<int> waitMs(const QString& command);
};

/// Ruecksprungstapel: four return positions, filled from level 1 to 4, emptied from 4 to 1.
class ReturnStack
{
public:
    static constexpr int kLevels = 4;
    /// False when all four levels are occupied; the position is then dropped.
    bool push(int position);
    /// The deepest occupied level, emptied; nullopt when none is occupied.
    std::optional<int> pop();
    bool empty() const { return depth_ == 0; }
    void clear() { depth_ = 0; }

private:
    std::array<int, kLevels> positions_{};
    int depth_ = 0;
};

} // namespace quex
