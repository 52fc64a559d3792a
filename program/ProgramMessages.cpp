#include "program/ProgramMessages.h"

#include "base/Textliste.h"

namespace quex {

namespace {

/// The text in the current language.
QString say(const Textliste& texts, const QString& german, const QString& english)
{
    return texts.Sprachindex() == 2 ? english : german;
}

QString notWritten(const Textliste& texts)
{
    return say(texts, QStringLiteral("Das Programm wurde nicht geschrieben."),
               QStringLiteral("The program was not written."));
}

} // namespace

QString outsideCodePageMessage(const Textliste& texts, int line, const QString& character, Refused what)
{
    const QString consequence =
        what == Refused::Written  ? notWritten(texts)
        : what == Refused::Saved ? say(texts, QStringLiteral("Das Programm wurde nicht gespeichert."),
                                       QStringLiteral("The program was not saved."))
                                 : say(texts, QStringLiteral("Der Text wurde nicht eingefügt."),
                                       QStringLiteral("The text was not inserted."));
    return say(texts, QStringLiteral("Zeile %1: Das Zeichen \"%2\" kann der Antrieb nicht speichern. %3"),
               QStringLiteral("Line %1: the drive cannot store the character \"%2\". %3"))
        .arg(line)
        .arg(character, consequence);
}

QString tooManyLinesMessage(const Textliste& texts, int lines, int maxLines)
{
    return say(texts, QStringLiteral("Das Programm hat %1 Zeilen, der Antrieb fasst höchstens %2. %3"),
               QStringLiteral("The program has %1 lines; the drive holds at most %2. %3"))
        .arg(lines)
        .arg(maxLines)
        .arg(notWritten(texts));
}

QString comparisonTitle(const Textliste& texts)
{
    return say(texts, QStringLiteral("Programm: Editor (-) und QUEX (+)"),
               QStringLiteral("Program: editor (-) and drive (+)"));
}

QString comparisonSameText(const Textliste& texts)
{
    return say(texts, QStringLiteral("Editor und QUEX enthalten dasselbe Programm."),
               QStringLiteral("The editor and the drive hold the same program."));
}

QString compareButtonText(const Textliste& texts)
{
    return say(texts, QStringLiteral("Mit QUEX vergleichen"), QStringLiteral("Compare with drive"));
}

QString verifyBoxText(const Textliste& texts)
{
    return say(texts, QStringLiteral("Nach dem Schreiben prüfen"), QStringLiteral("Verify after writing"));
}

QString verifyFailedMessage(const Textliste& texts, int line, const QString& sent, const QString& listed,
                            bool missing)
{
    if (missing) {
        return say(texts, QStringLiteral("Prüfung nach dem Schreiben: Das Programm im QUEX endet vor Zeile %1 \"%2\"."),
                   QStringLiteral("Verify after writing: the drive's program ends before line %1 \"%2\"."))
            .arg(line)
            .arg(sent);
    }
    return say(texts, QStringLiteral("Prüfung nach dem Schreiben: Zeile %1 weicht ab.\nGesendet: \"%2\"\nQUEX: \"%3\""),
               QStringLiteral("Verify after writing: line %1 differs.\nSent: \"%2\"\nDrive: \"%3\""))
        .arg(line)
        .arg(sent, listed);
}

QString discardQuestion(const Textliste& texts)
{
    return say(texts,
               QStringLiteral("Das Programm im Editor ist weder in einer Datei noch im Antrieb gespeichert. Verwerfen?"),
               QStringLiteral("The program in the editor is saved neither in a file nor in the drive. Discard it?"));
}

} // namespace quex
