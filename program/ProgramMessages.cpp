#include "program/ProgramMessages.h"

#include "base/Textliste.h"

namespace quex {

namespace {

bool english(const Textliste& texts)
{
    return texts.Sprachindex() == 2;
}

} // namespace

QString outsideCodePageMessage(const Textliste& texts, int line, const QString& character, Refused what)
{
    if (english(texts)) {
        const QString consequence = what == Refused::Inserted ? QStringLiteral("The text was not inserted.")
                                    : what == Refused::Written ? QStringLiteral("The program was not written.")
                                                               : QStringLiteral("The program was not saved.");
        return QStringLiteral("Line %1: the drive cannot store the character \"%2\". %3")
            .arg(line)
            .arg(character, consequence);
    }
    const QString consequence = what == Refused::Inserted ? QStringLiteral("Der Text wurde nicht eingefügt.")
                                : what == Refused::Written ? QStringLiteral("Das Programm wurde nicht geschrieben.")
                                                           : QStringLiteral("Das Programm wurde nicht gespeichert.");
    return QStringLiteral("Zeile %1: Das Zeichen \"%2\" kann der Antrieb nicht speichern. %3")
        .arg(line)
        .arg(character, consequence);
}

QString tooManyLinesMessage(const Textliste& texts, int lines, int maxLines)
{
    if (english(texts))
        return QStringLiteral("The program has %1 lines; the drive holds at most %2. The program was not written.")
            .arg(lines)
            .arg(maxLines);
    return QStringLiteral("Das Programm hat %1 Zeilen, der Antrieb fasst höchstens %2. Das Programm wurde nicht "
                          "geschrieben.")
        .arg(lines)
        .arg(maxLines);
}

QString comparisonTitle(const Textliste& texts)
{
    return english(texts) ? QStringLiteral("Program: editor (-) and drive (+)")
                          : QStringLiteral("Programm: Editor (-) und QUEX (+)");
}

QString comparisonSameText(const Textliste& texts)
{
    return english(texts) ? QStringLiteral("The editor and the drive hold the same program.")
                          : QStringLiteral("Editor und QUEX enthalten dasselbe Programm.");
}

QString compareButtonText(const Textliste& texts)
{
    return english(texts) ? QStringLiteral("Compare with drive") : QStringLiteral("Mit QUEX vergleichen");
}

QString verifyBoxText(const Textliste& texts)
{
    return english(texts) ? QStringLiteral("Verify after writing") : QStringLiteral("Nach dem Schreiben prüfen");
}

QString verifyFailedMessage(const Textliste& texts, int line, const QString& sent, const QString& listed,
                            bool missing)
{
    if (english(texts)) {
        return missing ? QStringLiteral("Verify after writing: the drive's program ends before line %1 \"%2\".")
                             .arg(line)
                             .arg(sent)
                       : QStringLiteral("Verify after writing: line %1 differs.\nSent: \"%2\"\nDrive: \"%3\"")
                             .arg(line)
                             .arg(sent, listed);
    }
    return missing ? QStringLiteral("Prüfung nach dem Schreiben: Das Programm im QUEX endet vor Zeile %1 \"%2\".")
                         .arg(line)
                         .arg(sent)
                   : QStringLiteral("Prüfung nach dem Schreiben: Zeile %1 weicht ab.\nGesendet: \"%2\"\nQUEX: \"%3\"")
                         .arg(line)
                         .arg(sent, listed);
}

QString discardQuestion(const Textliste& texts)
{
    if (english(texts))
        return QStringLiteral("The program in the editor is saved neither in a file nor in the drive. Discard it?");
    return QStringLiteral("Das Programm im Editor ist weder in einer Datei noch im Antrieb gespeichert. Verwerfen?");
}

} // namespace quex
