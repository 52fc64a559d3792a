#pragma once
// The assembled program on virtual time, in a scratch working directory holding the shipped
// texts. Nothing is started; a test runs the steps it needs.

#include "app/MainWindowLinkView.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "base/Textliste.h"
#include "link/DriveLink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct ProgramFixture
{
    ProgramFixture()
    {
        QDir::setCurrent(dir.path());
        QFile::copy(QStringLiteral(QUEX_SOURCE_DIR "/resources/QUEX-Texte.ini"),
                    dir.filePath(QStringLiteral("QUEX-Texte.ini")));
        program = std::make_unique<quex::Program>(clock);
        program->view().setMessagePresenter([this](const QString& text, auto) { messages << text; });
    }
    ~ProgramFixture()
    {
        program.reset();
        QDir::setCurrent(oldCwd);
    }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    quex::TForm1& form() { return program->form1(); }
    quex::LinkContext& ctx() { return program->link().context(); }

    QTemporaryDir dir;
    QString oldCwd = QDir::currentPath();
    quex::VirtualClock clock;
    QStringList messages;
    std::unique_ptr<quex::Program> program;
};
