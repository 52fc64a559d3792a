#pragma once
// Opens help files in the desktop's viewer for their type. A name from the settings file or
// the application's own help file is looked up beside the program; a name of the original
// help format (".hlp") opens its HTML edition of the same base name when one is there.
// Only an existing local file of a document type (HTML, PDF, compiled help) is opened: a
// folder, a program or a URL of another scheme than file is refused, as the name comes from a
// settings file that anyone may have edited. Files are handed over as file URLs, never through
// a shell, and a name that does not lead to such a file gives a clear message instead, naming
// the setting the name came from.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace quex {

class HelpViewer
{
public:
    /// Hands a URL to the desktop; false when nothing could open it.
    using Opener = std::function<bool(const QUrl&)>;
    /// Shows a message to the user.
    using Reporter = std::function<void(const QString& text)>;

    /// searchDirs: where relative names are looked up, in order.
    HelpViewer(QStringList searchDirs, Opener opener = {}, Reporter reporter = {});

    /// The folders the program looks in: the working directory, the program's folder and the
    /// help folder of both, the help folder of the installation's data folder, then the
    /// source tree's help (a program run from its build folder).
    static QStringList defaultSearchDirs();

    /// The file a help name stands for; empty with *why set when there is none.
    QString resolve(const QString& name, QString* why = nullptr) const;

    /// Opens the help file's contents. german selects the language of the messages; setting
    /// is the settings file's key the name came from ("QUEX_HILFE"), empty for the program's
    /// own help.
    bool openContents(const QString& name, bool german, const QString& setting = {});
    /// Opens the topic of a help context (F1).
    bool openTopic(const QString& name, int context, bool german, const QString& setting = {});

    int helpContext() const { return helpContext_; }
    void setHelpContext(int context) { helpContext_ = context; }

private:
    bool open(const QString& name, const QString& fragment, bool german, const QString& setting);
    /// The file for name, or empty with *problem set to the reason.
    QString locate(const QString& name, int* problem) const;

    QStringList dirs_;
    Opener opener_;
    Reporter reporter_;
    int helpContext_ = 0;
};

} // namespace quex
