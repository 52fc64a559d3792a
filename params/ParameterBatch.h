#pragma once
// A run of parameter writes or queries whose every answer is recorded: what the drive
// acknowledged, the value it answered, the message it refused a command with, and what was
// never answered. A refusal does not stop the run and opens no notice; the caller gets all
// outcomes at once and reports them. Writes and queries go through the send queue like every
// other command, so a stop still overtakes them.

#include "base/Clock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace quex {

class LinkContext;
class ReceiveDispatcher;
struct Senden_Zeichenliste;
enum class Reply;

/// A parameter and a value, as the table shows them ("P47", "100").
struct NamedValue
{
    QString name;
    QString value;
    bool operator==(const NamedValue&) const = default;
};

struct BatchOutcome
{
    enum Kind {
        Acknowledged, // a write the drive took ("ok")
        Answered, // a query the drive answered; value holds the answer
        Refused, // the drive answered with a message; message holds it
        NoAnswer, // the run ended (link lost, drive silent) before the answer came
    };
    QString name;
    Kind kind = NoAnswer;
    QString value; // the answered value (queries) or the value sent (writes)
    QString unit; // the unit a query's answer carried
    QString message; // the drive's message, without the leading "**"
    bool sent = false; // the command went out on the line (an answered one always did)
};

/// Said when a run is asked for while another one still waits for the drive.
QString batchBusyText(bool english);

class ParameterBatch
{
public:
    /// Time without any answer after which the run counts the rest as not answered.
    static constexpr int kStallMs = 4000;

    using Done = std::function<void(const QList<BatchOutcome>&)>;

    explicit ParameterBatch(LinkContext& ctx);

    void registerKinds(ReceiveDispatcher& dispatcher);

    /// Queues name + "=" + value for every entry, for the drive at address (empty: the drive
    /// addressed now). done runs once, after the last answer. False (and nothing queued) while
    /// another run is busy or the port is closed.
    bool write(const QList<NamedValue>& values, const QByteArray& address, Done done);
    /// Queues name + "?" for every name.
    bool read(const QStringList& names, const QByteArray& address, Done done);
    /// Queues one command (such as "psave") whose acknowledgement or refusal is recorded under
    /// the command's own text.
    bool command(const QString& text, const QByteArray& address, Done done);
    /// Ends the run once the command on the wire is answered: the commands not sent yet are
    /// taken back and stay NoAnswer without sent. Nothing while no run is busy.
    void cancel();
    /// While this holds (a drive message waits for the user), a silent line is no stall.
    void setUserWait(std::function<bool()> fn) { userWait_ = std::move(fn); }

    bool busy() const { return busy_; }

    /// The value and unit of a query's answer line: "P47=100 mm" gives "100" and "mm"; a bare
    /// state word is the value itself.
    static NamedValue answerValue(QStringView line, QString* unit = nullptr);

private:
    struct Step
    {
        QByteArray line; // the framed command, to match the head it became
        BatchOutcome outcome;
    };
    bool start(QList<Step> steps, Done done);
    Step* current(const Senden_Zeichenliste& head);
    void stepAnswered();
    void onAcknowledged();
    Reply onWriteReply(const QByteArray& puffer, const Senden_Zeichenliste& head);
    Reply onReadReply(const QByteArray& puffer, const Senden_Zeichenliste& head);
    void finish();
    /// Marks the step on the wire (if any) as sent, before the queue lets go of it.
    void markInFlight();

    LinkContext& ctx_;
    QList<Step> steps_;
    qsizetype next_ = 0;
    bool busy_ = false;
    bool cancelled_ = false;
    Done done_;
    std::function<bool()> userWait_;
    Timer stall_;
    QObject linkEvents_; // scope of the link-event subscriptions
};

} // namespace quex
