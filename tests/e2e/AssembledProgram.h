#pragma once
// The whole program assembled on virtual time, with Serial1 on an in-memory port whose far end
// is the simulated line, in a working directory holding the shipped texts and a given QUEX.ini.

#include "app/AddressSelector.h"
#include "app/LinkStatusPanel.h"
#include "app/MainWindowLinkView.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "link/DriveLink.h"
#include "manual/LivePlot.h"
#include "serial/MemorySerialPort.h"
#include "serial/TCOMManager.h"
#include "serial/TSerial.h"
#include "sim/SimDrive.h"
#include "sim/SimLine.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace e2e {

constexpr int kCom = 1;

inline char parityLetter(quex::TParityBit p)
{
    switch (p) {
    case quex::TParityBit::odd: return 'O';
    case quex::TParityBit::even: return 'E';
    case quex::TParityBit::mark: return 'M';
    case quex::TParityBit::space: return 'S';
    default: return 'N';
    }
}

inline quexsim::DriveConfig drive(int address, int baud)
{
    quexsim::DriveConfig d;
    d.address = address;
    d.baud = baud;
    return d;
}

/// A working directory with the shipped texts and settings, the simulated line on COM1 and the
/// program assembled on virtual time.
class ProgramOnSimLine
{
public:
    /// language: the language of the run as the command line gives it (0: none).
    ProgramOnSimLine(std::vector<quexsim::DriveConfig> drives, const QByteArray& ini, bool rs485 = false,
                     int language = 0)
    {
        QDir::setCurrent(dir_.path());
        for (const char* name : {"QUEX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
            QFile::copy(QStringLiteral(QUEX_SOURCE_DIR "/resources/") + QLatin1String(name),
                        dir_.filePath(name));
        QFile file(dir_.filePath(QStringLiteral("QUEX.ini")));
        if (file.open(QIODevice::WriteOnly))
            file.write(ini);
        file.close();

        quexsim::LineConfig config;
        config.drives = std::move(drives);
        config.rs485 = rs485;
        line_ = std::make_unique<quexsim::SimLine>(clock, config);
        far_ = quex::MemorySerialPort::create();
        far_->attachAs(kCom);
        quex::COMManager().ScanPorts(9);
        quex::COMManager().Rescan();

        far_->setOnProgramWrite([this](const QByteArray& bytes) {
            const quex::LineSettings s = far_->lineSettings();
            line_->setHostLineSettings(s.baudrate, s.dataBits, parityLetter(s.parity),
                                       s.stopBits == quex::TStopBits::sb_2 ? 2 : 1);
            wire += bytes;
            line_->hostWrite(bytes);
        });
        line_->onHostReceive = [this](const QByteArray& bytes) { far_->farWrite(bytes); };
        clock.setSettleHook([this] { far_->settle(); });

        quex::Program::Options options;
        options.splashPath = QStringLiteral(QUEX_SOURCE_DIR "/resources/splash.jpg");
        options.language = language;
        options.makeLivePlot = quex::LivePlot::maker(); // built in, so the tests reach its type
        program = std::make_unique<quex::Program>(clock, options);
        program->view().setMessagePresenter([this](const QString& text, auto) { messages << text; });
    }

    ~ProgramOnSimLine()
    {
        program.reset();
        clock.setSettleHook({});
        line_->onHostReceive = nullptr;
        far_->detach();
        quex::COMManager().Rescan();
        QDir::setCurrent(oldCwd_);
    }

    /// The adapter is pulled: its number goes and the open device hangs up.
    void unplug()
    {
        far_->remove();
        far_->settle();
        quex::COMManager().Rescan();
    }
    /// The adapter is plugged in (again) as COM<number>.
    void plugIn(int number)
    {
        far_->attachAs(number);
        quex::COMManager().Rescan();
    }

    /// Moves time in small steps until done() holds or the limit passes.
    bool runUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int t = 0; t < limitMs; t += 10) {
            if (done())
                return true;
            clock.advance(10);
        }
        return done();
    }

    quexsim::SimLine& line() { return *line_; }
    quex::LinkContext& ctx() { return program->link().context(); }
    quex::TForm1& form() { return program->form1(); }
    QLabel* baudLabel() { return form().linkStatus().baudLabel(); }
    QLabel* addressLabel() { return form().linkStatus().addressLabel(); }
    bool baudLabelRed() { return baudLabel()->palette().color(QPalette::Window) == QColor(Qt::red); }
    QStringList listedAddresses()
    {
        QStringList out;
        for (int i = 0; i < form().addresses().list()->count(); ++i)
            out << form().addresses().list()->item(i)->text();
        return out;
    }

    quex::VirtualClock clock;
    QByteArray wire; // every byte the program sent
    QStringList messages;
    std::unique_ptr<quex::Program> program;

private:
    QTemporaryDir dir_;
    QString oldCwd_ = QDir::currentPath();
    std::unique_ptr<quexsim::SimLine> line_;
    std::shared_ptr<quex::MemorySerialPort> far_;
};

} // namespace e2e
