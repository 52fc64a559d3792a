#pragma once
// Opens help files in the desktop's viewer for their type. A name from the settings file or
// the application's own help file is looked up beside the program; a name of the original
// help format (".hlp") opens its HTML edition of the same base name when one is there.
// Files are handed over as file URLs, never through a shell, and a name that does not lead
// to a readable file gives a clear message instead.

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
    /// help folder of both, then the folder the build installed the help to (if any).
    static QStringList defaultSearchDirs();

    /// The file a help name stands for; empty with *why set when there is none.
    QString resolve(const QString& name, QString* why = nullptr) const;

    /// Opens the help file's contents. german selects the language of the messages.
    bool openContents(const QString& name, bool german);
    /// Opens the topic of a help context (F1).
    bool openTopic(const QString& name, int context, bool german);

    int helpContext() const { return helpContext_; }
    void setHelpContext(int context) { helpContext_ = context; }

private:
    bool open(const QString& name, const QString& fragment, bool german);
    /// The file for name, or empty with *problem set to the reason.
    QString locate(const QString& name, int* problem) const;

    QStringList dirs_;
    Opener opener_;
    Reporter reporter_;
    int helpContext_ = 0;
};

} // namespace quex
