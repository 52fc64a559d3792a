// Every text of every window fits: each label, button, check box, radio button and group caption
// shows its whole text inside its contents rectangle, in the font it is drawn with, and none
// lies over a sibling. The windows are opened in both languages on the assembled program in
// virtual time, with the longest texts the drive can cause (error and warning texts, five-digit
// encoder results, three-digit addresses, master mode). A text may be elided only where it is
// data, and then its tool tip holds it whole.
//
// With QUEX_GALLERY_DIR set in the environment, the test also keeps a picture of each window
// in that folder (the README's gallery is made so).

#include "AssembledProgram.h"

#include "app/MainMenu.h"
#include "app/ManualConfiguration.h"
#include "app/SearchResultDialog.h"
#include "app/TerminalPanel.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/SearchResult.h"
#include "manual/ManualFeature.h"
#include "manual/StatusDisplay.h"
#include "manual/StatusReply.h"
#include "manual/TForm2.h"
#include "params/CompareDialog.h"
#include "params/HistoryDialog.h"
#include "params/EditorPanel.h"
#include "params/EncoderSetup.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "params/ParamsWindow.h"
#include "params/EncoderResultWindow.h"
#include "params/WriteReportDialog.h"
#include "program/ProgramComparisonWindow.h"
#include "program/ProgramEditorView.h"
#include "program/ProgramFeature.h"
#include "program/TOKBottomDlg.h"
#include "serial/ui/SerialSettingsDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolButton>

#include "base/ui/FittedText.h"

#include <gtest/gtest.h>

using namespace quex;

namespace {

QString describe(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

/// What is wrong with one control's text, or an empty string.
QString textMisfit(QWidget* w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty())
            return {};
        const QRect r = l->contentsRect();
        const bool rich = l->textFormat() == Qt::RichText
                          || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        QSize need;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            if (l->wordWrap())
                doc.setTextWidth(r.width());
            need = doc.size().toSize();
        } else if (l->wordWrap()) {
            need = fm.boundingRect(r, int(l->alignment()) | Qt::TextWordWrap, l->text()).size();
        } else {
            const QStringList lines = l->text().split(u'\n');
            for (const QString& line : lines)
                need.setWidth(std::max(need.width(), fm.horizontalAdvance(line)));
            need.setHeight(int(lines.size()) * fm.height());
        }
        if (need.width() > r.width() || need.height() > r.height() + 1)
            return QStringLiteral("text \"%1\" needs %2x%3, has %4x%5")
                .arg(l->text())
                .arg(need.width())
                .arg(need.height())
                .arg(r.width())
                .arg(r.height());
        return {};
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty())
            return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opt.lineWidth = 1;
        const QRect label =
            g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const int need = fm.horizontalAdvance(withoutMnemonics(g->title()));
        if (label.left() < 0 || label.left() + need > g->width())
            return QStringLiteral("caption \"%1\" needs %2 from %3, has %4")
                .arg(g->title())
                .arg(need)
                .arg(label.left())
                .arg(g->width());
        return {};
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return {};
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(b))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(b))
            element = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton*>(b))
            return {}; // tool buttons show pictures
        const QRect r = b->style()->subElementRect(element, &opt, b);
        const QStringList lines = withoutMnemonics(b->text()).split(u'\n');
        int need = 0;
        for (const QString& line : lines)
            need = std::max(need, fm.horizontalAdvance(line));
        const int room = r.width();
        if (need > room || int(lines.size()) * fm.height() > r.height() + 2)
            return QStringLiteral("caption \"%1\" needs %2x%3, has %4x%5")
                .arg(b->text())
                .arg(need)
                .arg(int(lines.size()) * fm.height())
                .arg(room)
                .arg(r.height());
        return {};
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            const int need = list->fontMetrics().horizontalAdvance(item->text());
            const int has = list->visualItemRect(item).width() - 4; // the item's own margins
            if (need > has)
                return QStringLiteral("item \"%1\" needs %2, has %3").arg(item->text()).arg(need).arg(has);
        }
    }
    return {};
}

bool checked(QWidget* w)
{
    return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w);
}

/// Whether the widget shows something inside area (its parent's coordinates): a widget without
/// children is all it shows; a container (an empty work area) only what its visible children
/// show, unless it paints a background of its own.
bool coversSomething(QWidget* s, const QRect& area)
{
    if (!s->geometry().intersects(area))
        return false;
    bool container = false;
    for (QObject* o : s->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow())
            continue;
        container = true;
        if (!c->isHidden() && coversSomething(c, area.translated(-s->pos())))
            return true;
    }
    return !container || s->autoFillBackground();
}

/// The upper of two overlapping siblings covers the lower one whole where it paints its own
/// background (an editor's choice group over the top row), and a button sits on a bare panel
/// frame that holds it: nothing is drawn over a text then.
bool covers(const QWidget* upper, const QWidget* lower)
{
    const QObjectList& order = upper->parentWidget()->children();
    if (order.indexOf(upper) < order.indexOf(lower))
        return false;
    if (upper->autoFillBackground())
        return true;
    return lower->metaObject() == &QFrame::staticMetaObject && lower->geometry().contains(upper->geometry());
}

/// Every control of the window whose text does not fit or that lies over a visible sibling.
QStringList misfits(QWidget* window)
{
    QStringList out;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0)
            continue;
        if (const QString text = textMisfit(w); !text.isEmpty())
            out << describe(w) + QStringLiteral(": ") + text;
        if (!checked(w))
            continue;
        for (QObject* o : w->parentWidget()->children()) {
            auto* s = qobject_cast<QWidget*>(o);
            if (!s || s == w || s->isWindow() || !s->isVisibleTo(window)
                || !coversSomething(s, w->geometry()))
                continue;
            if (covers(w, s) || covers(s, w))
                continue;
            // Each pair once, from the side that is checked.
            if (checked(s) && s < w)
                continue;
            out << describe(w) + QStringLiteral(" lies over ") + describe(s);
        }
    }
    return out;
}

void keepPicture(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUEX_GALLERY_DIR");
    if (!dir.isEmpty())
        window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

const QByteArray kBus = "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\n"
                        "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=200\r\nRS485=1\r\n"
                        "QUEX_HILFE=\r\nQUEX_HELP=\r\n";

class TextsFit : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        p.program->start();
        ASSERT_TRUE(
            p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, 60000));
        p.clock.advance(500);
        if (lang() == 2)
            menu().english1->trigger();
        p.clock.advance(100);
    }

    int lang() const { return GetParam(); }
    QString suffix() const { return lang() == 1 ? QStringLiteral("-de") : QStringLiteral("-en"); }
    const MainMenu& menu() { return p.form().menu(); }
    ProgramFeature& program() { return *p.form().findChild<ProgramFeature*>(); }
    ParamsFeature& params() { return *p.program->assembly().params; }
    ParameterTable& table() { return *p.form().findChild<ParameterTable*>(); }

    /// The window's misfits, reported under a name; a picture kept when it fits.
    void expectFits(QWidget* window, const QString& what)
    {
        QApplication::processEvents();
        const QStringList bad = misfits(window);
        EXPECT_TRUE(bad.isEmpty()) << what.toStdString() << " (language " << lang() << "):\n  "
                                   << bad.join(QStringLiteral("\n  ")).toStdString();
        keepPicture(window, what + suffix());
    }

    e2e::ProgramOnSimLine p{
        {e2e::drive(200, 19200), e2e::drive(17, 19200), e2e::drive(1, 19200)}, kBus, true};
};

TEST_P(TextsFit, MainWindowInEveryState)
{
    TForm1& form = p.form();
    form.addresses().clear();
    for (const char* a : {"1", "17", "200"})
        form.addresses().appendAddress(QString::fromLatin1(a));
    form.addresses().setChoiceVisible(true);
    expectFits(&form, QStringLiteral("main-parameters"));
    form.addresses().setChoiceVisible(false);

    // The waiting notices one by one, with the progress bar; master mode and a running program.
    WaitNotices& n = form.notices();
    // Reading the parameters: the notice with the progress bar below it, as at connection.
    menu().NeuAusQuexLesen->trigger();
    ASSERT_TRUE(p.runUntil([&] { return n.progress->isVisible(); }, 5000));
    n.parameterLoading->show();
    expectFits(&form, QStringLiteral("main-loading"));
    ASSERT_TRUE(p.runUntil([&] { return form.interactionEnabled() && !n.progress->isVisible(); }, 60000));
    n.parameterLoading->hide();
    // The writing notices come without the progress bar, over the table.
    for (QLabel* notice : {n.programWriting, n.parameterWriting}) {
        notice->show();
        expectFits(&form, QStringLiteral("main-writing"));
        notice->hide();
    }
    menu().MasterOn->trigger();
    p.clock.advance(500);
    n.programRunning->show();
    ASSERT_TRUE(n.masterRunning->isVisible());
    expectFits(&form, QStringLiteral("main-master"));
    menu().MasterOff->trigger();
    n.programRunning->hide();
    p.clock.advance(1000);

    menu().Terminal->trigger();
    expectFits(&form, QStringLiteral("main-terminal"));

    p.form().viewButtons().programEditor()->click();
    ASSERT_TRUE(p.runUntil([&] { return program().editorShown() && form.interactionEnabled(); }, 10000));
    expectFits(&form, QStringLiteral("main-program"));

    menu().FirmwareVersion->trigger();
    p.clock.advance(300);
    expectFits(&form, QStringLiteral("main-version"));
    p.clock.advance(5000);

    menu().ManuellKonfigurieren->trigger();
    expectFits(&form, QStringLiteral("main-manual-configuration"));
}

// Every editor a row of the full view opens: its entries, boxes and captions whole, and nothing
// over the confirm panel.
TEST_P(TextsFit, EveryParameterEditor)
{
    menu().AlleParameterAnzeigen->trigger();
    p.clock.advance(200);
    int opened = 0;
    for (int r = 1; r < table().rowCount(); ++r) {
        const QString name = table().cell(r, ParameterGridCells::NameColumn);
        if (name.isEmpty() || name == QLatin1String("P1004"))
            continue; // P1004 (reset) asks in a message box
        table().selectRow(r);
        params().editor().chooseRow();
        if (!params().editor().isOpen())
            continue; // shows no editor
        ++opened;
        expectFits(&p.form(), QStringLiteral("editor-") + table().cell(r, ParameterGridCells::NameColumn));
        params().editor().cancel();
    }
    EXPECT_GT(opened, 20);
}

TEST_P(TextsFit, ManualWindowWithEveryErrorAndWarning)
{
    TForm2& form2 = p.program->form2();
    menu().Manuell->trigger();
    p.clock.advance(500);
    ASSERT_TRUE(form2.isVisible());
    form2.setAddressChoiceVisible(true);
    StatusDisplay& display = p.program->assembly().manual->display();
    display.showPosition(QStringLiteral("-2147483648"));
    display.showAdc(QStringLiteral("100%"));
    expectFits(&form2, QStringLiteral("manual"));

    const Textliste& texts = p.program->texts();
    for (int bit = -1; bit < 32; ++bit) {
        const QByteArray value = bit < 0 ? QByteArray("0") : QByteArray::number(qint64(1) << bit);
        if (const int e = status::errorTextEntry(value)) {
            display.showErrorText(texts.text(e));
            expectFits(&form2, QStringLiteral("manual-error-%1").arg(e));
        }
        if (const int w = status::warningTextEntry(value)) {
            display.showWarningText(texts.text(w));
            expectFits(&form2, QStringLiteral("manual-warning-%1").arg(w));
        }
    }

    // A number the text list does not name is shown as the drive sent it: cut, and whole on the
    // pointer; a short text afterwards is whole again, in the full font.
    const QString longest = QStringLiteral("Fehler 2147483648 4294967295 2147483647 1073741824");
    display.showErrorText(longest);
    expectFits(&form2, QStringLiteral("manual-error-number"));
    EXPECT_EQ(form2.errorLabel()->toolTip(), longest);
    EXPECT_TRUE(form2.errorLabel()->text().endsWith(QChar(0x2026)));
    const QFont normal = form2.font();
    display.showErrorText(QStringLiteral("OK"));
    EXPECT_EQ(form2.errorLabel()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(form2.errorLabel()->toolTip().isEmpty());
    EXPECT_EQ(form2.errorLabel()->font().pointSizeF(), normal.pointSizeF());
}

TEST_P(TextsFit, EncoderWindowWithFiveDigitResults)
{
    TForm4& encoderWindow = *p.program->assembly().encoderWindow;
    for (double measured : {1.0, 389.0 / 64, 99999.0 / 64, 12345.0 / 64}) {
        encoderWindow.showEncoderMessage(encoderResult(measured, lang()).message);
        expectFits(&encoderWindow, QStringLiteral("encoder"));
    }
}

TEST_P(TextsFit, Dialogs)
{
    TOKBottomDlg& ok = *p.program->assembly().noticeDialog;
    ok.askOverwrite(p.program->texts().text(Text::HeadingValue),
                    p.program->texts().text(Text::OverwriteProgramQuestion));
    expectFits(&ok, QStringLiteral("confirm"));
    ok.cancelClick();
    ok.showDriveMessage(p.program->texts().text(Text::DriveMessageTitle),
                        QStringLiteral("Fehler in Zeile 999: Syntaxfehler\nP1054=?"), true);
    expectFits(&ok, QStringLiteral("drive-message"));
    ok.okClick();

    const bool english = lang() == 2;
    SearchResult found;
    found.ended = true;
    SearchPort& port = found.port(99);
    port.path = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0");
    port.outcome = SearchPort::Outcome::NoPermission;
    port.reason = QStringLiteral("no permission for ") + port.path;
    found.port(1).outcome = SearchPort::Outcome::DrivesFound;
    found.drives << SearchDrive{1, 115200, 200, QStringLiteral("QUEX V4.12")};
    SearchResultDialog search(&p.form());
    search.present(found, english);
    expectFits(&search, QStringLiteral("search-result"));

    WriteReportDialog report(&p.form());
    report.present(WriteReport{}, english);
    expectFits(&report, QStringLiteral("write-report"));

    CompareDialog compare(&p.form());
    compare.showBusy(english);
    expectFits(&compare, QStringLiteral("compare-busy"));
    compare.present({}, true, english ? QStringLiteral("File") : QStringLiteral("Datei"),
                    english ? QStringLiteral("Drive 200") : QStringLiteral("Antrieb 200"), english);
    expectFits(&compare, QStringLiteral("compare"));

    // The history with two drives, a snapshot of each reason and an unreadable file.
    QTemporaryDir historyDir;
    ParameterHistory history(historyDir.path());
    const QDateTime at(QDate(2026, 12, 18), QTime(9, 48), Qt::UTC);
    const QList<ParameterFileRow> values{{QStringLiteral("Motornennstrom"), QStringLiteral("P1010"),
                                          QStringLiteral(" mA"), QStringLiteral("2000")}};
    const DriveIdentity drive200{"200", "60512", "19200", "RS485", "", "COM1"};
    int minute = 0;
    for (const char* reason :
         {"write", "edit", "restore", "store", "reset", "encoder", "compare", "held-back"})
        history.save(drive200, QString::fromLatin1(reason), values, at.addSecs(60 * ++minute));
    history.save({"17", "60512", "19200", "RS485", "123456", "usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0"},
                 QStringLiteral("write"), values, at);
    QFile foreign(historyDir.path() + QStringLiteral("/COM1-address-200/notes.txt"));
    if (foreign.open(QIODevice::WriteOnly))
        foreign.write("not a snapshot\n");
    foreign.close();
    HistoryDialog historyDialog(&p.form());
    historyDialog.present(history, QStringLiteral("COM1-address-200"), english);
    historyDialog.show();
    expectFits(&historyDialog, QStringLiteral("history"));

    ProgramComparisonWindow programs(&p.form());
    programs.showRows(QStringLiteral("Editor / QUEX 200"), {}, p.program->texts().text(Text::MenuLanguage));
    expectFits(&programs, QStringLiteral("program-comparison"));

    PortConfigRecord record;
    SerialSettingsDialog serial(QStringLiteral("COM99"), record);
    serial.QDialog::show();
    expectFits(&serial, QStringLiteral("serial-settings"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextsFit, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "German" : "English"; });

} // namespace
