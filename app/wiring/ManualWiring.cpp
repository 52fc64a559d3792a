// The manual-operation feature joins the program: the status poll on the link, its display in
// the main window (position, state pictures, "Program Running") and in the manual window, and
// the window's commands (the menu item "&Manuell" that shows it belongs to the shell). Other
// features fill the poll's hooks through app.manual, see manual/StatusPoll.h.

#include "app/AddressSelector.h"
#include "app/AppAssembly.h"
#include "app/LinkStatusPanel.h"
#include "app/MainWindowLinkView.h"
#include "app/RightColumn.h"
#include "app/TForm1.h"
#include "app/WaitNotices.h"
#include "link/DriveLink.h"
#include "app/LivePlotModule.h"
#include "manual/ManualFeature.h"
#include "app/LanguageSwitch.h"
#include "app/wiring/HookChain.h"
#include "base/Bilingual.h"
#include "base/Textliste.h"
#include "manual/ManualHost.h"
#include "manual/StatePictures.h"
#include "manual/TForm2.h"
#include "serial/TSerial.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QListWidget>
#include <QStatusBar>

#include <memory>

namespace quex {

namespace {

/// The main window as the manual window sees it.
class MainWindowManualHost final : public ManualHost
{
public:
    explicit MainWindowManualHost(AppAssembly& app) : app_(app) {}

    int selectedAddressIndex() const override
    {
        const QListWidget* list = app_.form1.addresses().list();
        const QListWidgetItem* item = list->currentItem();
        return item && item->isSelected() ? list->currentRow() : -1;
    }
    void setAddressBoxText(const QString& address) override { app_.form1.addresses().showAddress(address); }
    void manualAddressChosen(int index) override { app_.link.connection().setAdresswahl_Handbetrieb(index); }
    void confirmAddress() override { app_.link.connection().QUEX_ini_file_schreiben(); }
    ParameterGridCells* parameterTable() override { return app_.grid; }

private:
    AppAssembly& app_;
};

} // namespace

void wireManual(AppAssembly& app)
{
    if (!app.form2)
        return;
    TForm2& form2 = *app.form2;
    TForm1& form1 = app.form1;

    StatusDisplay::MainWindowParts main;
    main.position = form1.rightColumn().positionValue();
    main.pictures = new StatePictures(form1.linkStatus().statePicture());
    main.programRunning = form1.notices().programRunning;

    ManualFeature& feature =
        app.own(std::make_unique<ManualFeature>(app.ctx, app.link.dispatcher(), app.catalogue, form2, main,
                                                std::make_unique<MainWindowManualHost>(app)));
    app.manual = &feature;

    // "Hold to jog" is shown as QUEX.ini says when it is read, and remembered there as soon
    // as it is switched.
    QObject::connect(form2.holdToJogBox(), &QCheckBox::toggled, &form2, [&app](bool on) {
        app.form1.storeHoldToJog(on, QString::fromLatin1(app.ctx.Antriebsadresse));
    });

    StatusPollHooks& poll = feature.poll().hooks();
    TSerial& serial = app.Serial1;
    poll.transmitPending = [&serial] { return serial.Active() ? serial.TrmCount() : 0; };
    poll.windowEnabled = [&form1] { return form1.interactionEnabled(); };

    // The live plot of the poll's values, opened from the manual window. It is made when it is
    // first opened, from its module (app/LivePlotModule.h): the charts and the libraries they
    // need take a good share of the program's memory and most sessions never look at them.
    LivePlotHooks ph;
    auto english = [&app] { return app.ctx.texts.Sprachindex() == 2; };
    ph.english = english;
    ph.chooseFile = [&form2](const QString& title, const QString& filter) {
        return QFileDialog::getSaveFileName(&form2, title, QString(), filter);
    };
    ph.showError = [&app](const QString& text) { app.ctx.view.showMessage(text, LinkView::Icon::Warning); };
    auto plot = std::make_shared<QPointer<QDialog>>(); // a child of the manual window once made
    form2.plotButton()->setToolTip(QStringLiteral("Verlauf"));
    form2.plotButton()->setAccessibleName(QStringLiteral("Verlauf"));
    const LivePlotMaker make = app.makeLivePlot ? app.makeLivePlot : livePlotFromModule();
    QObject::connect(
        form2.plotButton(), &QToolButton::clicked, &form2, [plot, &feature, &app, &form2, ph, make, english] {
            if (!*plot) {
                QString error;
                *plot = make(feature.samples(), app.clock, ph, &form2, &error);
                if (!*plot) {
                    app.ctx.view.showMessage(bilingual(english(), "Der Verlauf kann nicht gezeigt werden: %1",
                                                       "The plot cannot be shown: %1")
                                                 .arg(error),
                                             LinkView::Icon::Warning);
                    return;
                }
            }
            (*plot)->open();
        });
    if (app.language)
        chain(app.language->hooks().textsApplied, [&form2, plot, english] {
            const QString name = bilingual(english(), "Verlauf", "Plot");
            form2.plotButton()->setToolTip(name);
            form2.plotButton()->setAccessibleName(name);
            if (*plot)
                QMetaObject::invokeMethod(*plot, "applyLanguage");
        });

    // Which drives a stop reached, or could not: in the main window's status line, and in the
    // manual window, where it was most likely pressed.
    auto showStop = [&form1, &form2, english](const QByteArrayList& drives, bool sent) {
        const QString which = QString::fromLatin1(drives.join(", "));
        const QString text =
            sent ? bilingual(english(), "Stopp gesendet an Antrieb %1", "Stop sent to drive %1").arg(which)
                 : bilingual(english(),
                             "Stopp NICHT gesendet (Port geschlossen): Antrieb %1 – "
                             "wird zuerst gesendet, sobald die Verbindung zurück ist",
                             "Stop NOT sent (port closed): drive %1 – sent first when the line is back")
                       .arg(which);
        form1.statusBar()->showMessage(text);
        form2.errorLabel()->setText(text);
        form2.errorLabel()->setToolTip(text);
    };
    QObject::connect(&app.ctx.events, &LinkEvents::stopSent, &form2,
                     [showStop](const QByteArrayList& drives) { showStop(drives, true); });
    QObject::connect(&app.ctx.events, &LinkEvents::stopNotSent, &form2,
                     [showStop](const QByteArrayList& drives) { showStop(drives, false); });

    if (app.view) {
        auto& hooks = app.view->featureHooks();
        ManualOperation& op = feature.operation();
        hooks.selectManualWindowAddress = [&op](int index) { op.selectAddress(index); };
    }
    QObject::connect(&app.ctx.events, &LinkEvents::driveChosen, &form2,
                     [&op = feature.operation()](const QString& address) { op.showAddress(address); });
    QObject::connect(&app.ctx.events, &LinkEvents::severalDrivesFound, &form2,
                     [&form2] { form2.setAddressChoiceVisible(true); });
}

} // namespace quex
