#pragma once
// The drive's parameter memory: a fixed catalogue in listing order (the order in which
// "listp" writes the parameters), the current values, and the forms in which the drive writes
// them. Values that reflect the axis or the inputs are filled in by the drive before it lists
// or answers them.

#include <QByteArray>
#include <QByteArrayList>

#include <optional>
#include <vector>

namespace quexsim {

struct ParamDef
{
    enum Form : quint8 {
        Value, ///< name=value unit
        BareWord, ///< a state word without name: P134, P1031, P1043
    };
    enum Flag : quint8 {
        None = 0,
        ReadOnly = 1,
        ClearOnly = 2
    };

    const char* name; ///< "P47", or a name of the drive's own such as "WA"
    const char* shortName; ///< the name the drive lists instead ("W"), or nullptr
    Form form;
    double def, min, max;
    int decimals; ///< digits after the point the drive accepts and keeps
    const char* unit; ///< written right after the value, "" or starting with a blank
    quint8 flags;
    const char* german; ///< UTF-8
    const char* english;

    /// The name the drive writes in listings and answers.
    QByteArray listedName() const { return shortName ? shortName : name; }
};

/// The catalogue, in listing order.
const std::vector<ParamDef>& paramCatalogue();

class SimParams
{
public:
    SimParams();

    /// Index of the parameter known by this name, number or short name (any letter case).
    std::optional<int> find(const QByteArray& name) const;
    const ParamDef& def(int index) const { return paramCatalogue()[static_cast<size_t>(index)]; }
    int count() const { return static_cast<int>(values_.size()); }

    double value(int index) const { return values_[static_cast<size_t>(index)]; }
    double value(const char* name) const;
    /// Stores without any check (the drive's own bookkeeping).
    void set(int index, double v) { values_[static_cast<size_t>(index)] = v; }
    void set(const char* name, double v);

    enum class WriteResult {
        Ok,
        BadNumber,
        OutOfRange,
        ReadOnly
    };
    /// A write as a command asks it: the text must be a number within the parameter's range.
    WriteResult write(int index, const QByteArray& text);

    /// The value as the drive writes it: no exponent, no trailing zeros.
    QByteArray formatted(int index) const;
    /// One listing line (without line end): "W=360 mm", "ON", "P1054=1".
    QByteArray listingLine(int index) const;
    /// The bare word of a state parameter for its current value.
    QByteArray bareWord(int index) const;

    void resetToDefaults();
    /// "name=value" lines of the parameters a store keeps (everything writable).
    QByteArrayList storedLines() const;
    void restore(const QByteArrayList& lines);

private:
    std::vector<double> values_;
};

QByteArray formatNumber(double v, int decimals);
std::optional<double> parseNumber(const QByteArray& text);

} // namespace quexsim
