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

QString discardQuestion(const Textliste& texts)
{
    if (english(texts))
        return QStringLiteral("The program in the editor is saved neither in a file nor in the drive. Discard it?");
    return QStringLiteral("Das Programm im Editor ist weder in einer Datei noch im Antrieb gespeichert. Verwerfen?");
}

} // namespace quex
