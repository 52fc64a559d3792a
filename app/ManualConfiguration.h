#pragma once
// "Manuell Konfigurieren": the interface is set up by hand. The terminal closes, the ports
// close, the poll stops, the open view closes, the address list is reset to "1", and the port
// choice box offers every port of the inventory. Choosing a port hands over to the link's end
// of the configuration (settings dialog, then the address).

#include <QObject>

#include <functional>

class QComboBox;
class QLabel;
class QWidget;

namespace quex {

class LinkContext;
class PortInventoryView;
class Terminal;

/// The port choice box with its caption "Schnittstelle/Interface:", hidden until needed.
class PortChoice : public QObject
{
    Q_OBJECT
public:
    explicit PortChoice(QWidget* parent);

    QComboBox* box() const { return box_; }
    QLabel* caption() const { return caption_; }

    /// Lists (only) the inventory's port names, selects current and shows box and caption.
    void offer(const QStringList& names, const QString& current);
    /// Empties and hides the list and its caption.
    void end();

signals:
    /// The user picked an entry (also the one already shown).
    void chosen(const QString& entry);

private:
    QComboBox* box_;
    QLabel* caption_;
};

class ManualConfiguration : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        /// Closes the program editor or the parameter table as their "Schließen" does.
        std::function<void()> closeOpenView;
        /// The link's end of the configuration with the chosen entry, e.g. "COM2".
        std::function<void(const QString& entry)> portChosen;
    };

    ManualConfiguration(LinkContext& ctx, const PortInventoryView& ports, Terminal& terminal,
                        PortChoice& choice, Hooks hooks);

    /// The menu item.
    void start();

private:
    LinkContext& ctx_;
    const PortInventoryView& ports_;
    Terminal& terminal_;
    PortChoice& choice_;
    Hooks hooks_;
};

} // namespace quex
