// Loaded into the program by quex-realtime (LD_PRELOAD) to open every window once, as a user
// would through the menus and buttons, so that the peak memory counts all of them.
//
// It does nothing unless QUEX_BENCH_OPEN_WINDOWS names a folder. Once the benchmark puts a
// file "go" there (it does so when the status poll runs, so the window is usable), the
// windows open one after another with a pause between them for each to lay out and paint;
// then "done" is written there, one line per window: "<name> open" or "<name> missing".
// With QUEX_BENCH_CLOSE_WINDOWS=1 each is closed again after its pause, as a user looks at one
// window after the other (the plot and the manual window it belongs to close together);
// otherwise they stay open, so that what they do while shown (the monitor's table, the plot's
// drawing) is in the figures too, all at once.
//
// It reaches the controls by their object names, as UI automation would; the program itself
// never does.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kPollMs = 50;
constexpr int kPauseMs = 400; // a window's first layout and paint, on a loaded machine

QWidget* topLevel(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName)
            return w;
    return nullptr;
}

template <class T>
T* find(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* child = w->findChild<T*>(objectName))
            return child;
    return nullptr;
}

struct Step
{
    QString name;
    std::function<bool()> open; ///< false when the control is not there or not usable
    std::function<bool()> shown; ///< checked after the pause
    std::function<void()> close;
};

bool trigger(const char* action)
{
    QAction* a = find<QAction>(QString::fromLatin1(action));
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

bool visible(const char* topLevelName)
{
    const QWidget* w = topLevel(QString::fromLatin1(topLevelName));
    return w && w->isVisible();
}

void close(const char* topLevelName)
{
    if (QWidget* w = topLevel(QString::fromLatin1(topLevelName)))
        w->close();
}

std::vector<Step> steps()
{
    return {
        {QStringLiteral("manual"), [] { return trigger("Manuell"); }, [] { return visible("Form2"); }, [] {}},
        {QStringLiteral("plot"),
         [] {
             QToolButton* b = find<QToolButton>(QStringLiteral("LivePlot"));
             if (!b || !b->isEnabled())
                 return false;
             b->click();
             return true;
         },
         [] { return visible("LivePlot"); },
         [] {
             close("LivePlot");
             close("Form2");
         }},
        {QStringLiteral("terminal"), [] { return trigger("Terminal"); },
         [] {
             // A panel of the main window; its output field shows while it is open.
             const QWidget* out = find<QWidget>(QStringLiteral("TerminalAusgabe"));
             return out && out->isVisible();
         },
         [] {
             if (QAbstractButton* b = find<QAbstractButton>(QStringLiteral("TerminalSchliessen")))
                 b->click();
         }},
        {QStringLiteral("traffic"), [] { return trigger("Traffic"); },
         [] { return visible("TrafficMonitor"); }, [] { close("TrafficMonitor"); }},
        {QStringLiteral("search result"), [] { return trigger("SearchResult"); },
         [] { return visible("SearchResult"); }, [] { close("SearchResult"); }},
    };
}

class Opener : public QObject
{
public:
    explicit Opener(const QString& folder) : QObject(qApp), folder_(folder), steps_(steps())
    {
        waiting_.setInterval(kPollMs);
        connect(&waiting_, &QTimer::timeout, this, [this] {
            if (!QFile::exists(folder_.filePath(QStringLiteral("go"))))
                return;
            waiting_.stop();
            next();
        });
        waiting_.start();
    }

private:
    void next()
    {
        if (at_ == steps_.size()) {
            finish();
            return;
        }
        const bool opened = steps_[at_].open();
        QTimer::singleShot(kPauseMs, this, [this, opened] {
            const Step& step = steps_[at_];
            shown_.push_back(opened && step.shown());
            if (closeEach_)
                step.close();
            ++at_;
            next();
        });
    }
    void finish()
    {
        QByteArray report;
        for (size_t i = 0; i < steps_.size(); ++i)
            report += steps_[i].name.toUtf8() + (shown_[i] ? " open\n" : " missing\n");
        QFile done(folder_.filePath(QStringLiteral("done.part")));
        if (done.open(QIODevice::WriteOnly)) {
            done.write(report);
            done.close();
            done.rename(folder_.filePath(QStringLiteral("done")));
        }
    }

    QDir folder_;
    std::vector<Step> steps_;
    std::vector<bool> shown_;
    const bool closeEach_ = qEnvironmentVariableIntValue("QUEX_BENCH_CLOSE_WINDOWS") == 1;
    size_t at_ = 0;
    QTimer waiting_;
};

void startOpener()
{
    const QString folder = qEnvironmentVariable("QUEX_BENCH_OPEN_WINDOWS");
    if (folder.isEmpty())
        return;
    // After the application object is whole, not inside its constructor.
    QTimer::singleShot(0, [folder] { new Opener(folder); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startOpener)
