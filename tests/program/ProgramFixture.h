#pragma once
// The program feature on stand-in regions of the main window, a scripted drive port and a
// recording view, in virtual time.

#include "link/LinkFixture.h"
#include "program/ProgramEditor.h"
#include "program/ProgramFeature.h"
#include "program/TOKBottomDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace programtest {

/// n program lines "V=1", "V=2", ...
inline QStringList numbered(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("V=%1").arg(i);
    return l;
}

/// The regions of the main window that the feature fills.
struct Regions
{
    QWidget client;
    QWidget* workArea = new QWidget(&client);
    QLabel* cursorDisplay = new QLabel(&client);
    QLabel* fileLamp = new QLabel(&client);
    QLabel* driveLamp = new QLabel(&client);
    QWidget* buttons = new QWidget(&client);
    QLabel* writing = new QLabel(&client);
    QLabel* loading = new QLabel(&client);
    QLabel* paramWriting = new QLabel(&client);

    Regions()
    {
        client.resize(650, 480);
        workArea->setGeometry(8, 48, 350, 345);
        new QVBoxLayout(workArea);
        cursorDisplay->setGeometry(8, 396, 120, 16);
        buttons->setGeometry(366, 88, 276, 305);
        for (QLabel* l : {writing, loading, paramWriting})
            l->hide();
    }
    quex::ProgramRegions regions()
    {
        quex::ProgramRegions r;
        r.workArea = workArea;
        r.cursorDisplay = cursorDisplay;
        r.fileLamp = fileLamp;
        r.driveLamp = driveLamp;
        r.editorButtons = buttons;
        r.programWritingNotice = writing;
        r.parameterLoadingNotice = loading;
        r.parameterWritingNotice = paramWriting;
        return r;
    }
};

struct ProgramRig : linktest::LinkRig
{
    ProgramRig()
    {
        texts.append(1, 20, QStringLiteral("Bitte warten - Programm wird in QUEX geschrieben"));
        texts.append(1, 73, QStringLiteral("Fehler in Programmzeile "));
        texts.append(1, 155, QStringLiteral("Trace Modus OFF"));
        texts.append(1, 156, QStringLiteral("Trace Modus ON"));
        texts.append(1, 191, QStringLiteral("Meldung der QUEX"));
        ctx().Antriebsadresse = "1";
        ctx().Verbunden = true;
        port.active = true;
        regions.client.show();
        feature.session().Erstes_Lesen = false;
    }
    ~ProgramRig() { dialog.hide(); }

    quex::ProgramEditor& editor() { return feature.editor(); }
    quex::ProgramEditorView& pview() { return feature.view(); }
    /// Lets answers on their way arrive.
    void settle(qint64 ms = 50) { clock.advance(ms); }
    void setProgram(const QStringList& lines) { editor().setProgramText(lines); }
    /// Answers like a drive in program mode: "pgm" for "new" and each line, "ok" for the rest.
    /// special may answer a line itself (a null text: silence).
    void answerAsDrive(std::function<std::optional<QByteArray>(const QByteArray&)> special = {})
    {
        answerWith([special](const QByteArray& line) -> QByteArray {
            if (special) {
                if (const std::optional<QByteArray> a = special(line))
                    return *a;
            }
            if (line == "#1new" || inProgram(line))
                return "pgm";
            return "ok1";
        });
    }
    static bool inProgram(const QByteArray& line)
    {
        static const QByteArrayList plain{"#1TROFF", "#1S",    "#1s",   "#1quit",
                                          "#1run",   "#1TRON", "#1RUN", "#1TR"};
        return line.startsWith("#1") && !plain.contains(line) && !line.startsWith("#1p1028")
               && !line.startsWith("#1List.") && !line.startsWith("#1list");
    }

    Regions regions;
    quex::TOKBottomDlg dialog;
    quex::ProgramFeature feature{link, regions.regions(), dialog, {}};
};

} // namespace programtest
