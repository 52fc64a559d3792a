/*
 * Builds the texts the program feature shows: refusals, questions, results and captions. Each
 * function picks the German or English wording at the moment of the call and fills its numbered
 * markers with line numbers, counts or program text. Sentences that several messages share come
 * from small helpers, so a refusal and its matching question state the same facts. Nothing is kept
 * between calls, so a string already shown does not follow a later change of language.
 */
#include "program/ProgramMessages.h"

#include "base/Bilingual.h"
#include "base/Textliste.h"
#include "program/ProgramText.h"

namespace quex {

namespace {

/// The text in the current language.
QString say(const Textliste& texts, const char* german, const char* english)
{
    // The flag is true for index 2 alone; every other index gives the same result as the rest.
    return bilingual(texts.Sprachindex() == 2, german, english);
}

QString notWritten(const Textliste& texts)
{
    return say(texts, "Das Programm wurde nicht geschrieben.", "The program was not written.");
}

} // namespace

// The message has two parts: which character stands in which line, and what was therefore not
// done. The second part is chosen first and goes in as %3.
QString outsideCodePageMessage(const Textliste& texts, int line, const QString& character, Refused what)
{
    // Inserted is the fall-through case, so a new Refused value would get its sentence unless it
    // is tested here.
    const QString consequence =
        what == Refused::Written ? notWritten(texts)
        : what == Refused::Saved
            ? say(texts, "Das Programm wurde nicht gespeichert.", "The program was not saved.")
            : say(texts, "Der Text wurde nicht eingefügt.", "The text was not inserted.");
    // The last two texts go in through a single arg call, so a percent marker inside one is not
    // replaced by the other.
    return say(texts, "Zeile %1: Das Zeichen %2 kann der Antrieb nicht speichern. %3",
               "Line %1: the drive cannot store the character %2. %3")
        .arg(line)
        .arg(describeCharacter(character), consequence);
}

// held and sent count only when entered is true; otherwise the drive kept its old program and no
// numbers are shown. With held 12 and sent 40 the text says the first 12 of 40 lines.
QString writeStoppedMessage(const Textliste& texts, bool entered, int held, int sent)
{
    if (!entered)
        return say(
            texts,
            "Schreiben gestoppt, bevor die QUEX eine Zeile erhielt: Sie behält ihr bisheriges Programm.",
            "Write stopped before the drive received a line: it keeps its previous program.");
    return say(texts,
               "Schreiben gestoppt: Die QUEX hat die Programmeingabe mit \"quit\" verlassen und hält jetzt "
               "die ersten %1 von %2 Zeilen, nicht das ganze Programm. Bitte das Programm erneut schreiben.",
               "Write stopped: the drive left program entry with \"quit\" and now holds the first %1 of %2 "
               "lines, "
               "not the whole program. Please write the program again.")
        .arg(held)
        .arg(sent);
}

QString programEntryFoundMessage(const Textliste& texts, int held)
{
    // Kept as a string because %1 takes either a number or words: a held of 0 or less means there
    // is no count to print.
    const QString lines = held > 0 ? QString::number(held)
                                   : say(texts, "die bis dahin erhaltenen", "the lines received until then");
    return say(texts,
               "Die QUEX war noch in der Programmeingabe, als die Verbindung zurückkam. Sie wurde mit "
               "\"quit\" "
               "beendet; die QUEX hält jetzt %1 Zeilen, nicht das ganze Programm. Bitte das Programm erneut "
               "schreiben.",
               "The drive was still in program entry when the link came back. It was ended with \"quit\"; "
               "the drive "
               "now holds %1 lines, not the whole program. Please write the program again.")
        .arg(lines);
}

QString readInProgressMessage(const Textliste& texts, NotDone what)
{
    // Compared is the fall-through case here, as Inserted is for Refused.
    const QString consequence =
        what == NotDone::Written ? notWritten(texts)
        : what == NotDone::Saved
            ? say(texts, "Das Programm wurde nicht gespeichert.", "The program was not saved.")
            : say(texts, "Das Programm wurde nicht verglichen.", "The program was not compared.");
    return say(texts,
               "Das Programm wird noch aus der QUEX gelesen. Bitte warten, bis es vollständig im Editor "
               "steht. %1",
               "The program is still being read from the drive. Please wait until it is complete in the "
               "editor. %1")
        .arg(consequence);
}

QString tooManyLinesMessage(const Textliste& texts, int lines, int maxLines)
{
    // Each arg call fills the lowest marker still left, so the order is the program's length, the
    // drive's limit, then the consequence. Swapping the first two would still compile and state
    // the reverse.
    return say(texts, "Das Programm hat %1 Zeilen, der Antrieb fasst höchstens %2. %3",
               "The program has %1 lines; the drive holds at most %2. %3")
        .arg(lines)
        .arg(maxLines)
        .arg(notWritten(texts));
}

namespace {

// Shared by the question and the refusal, so both name the same lines and counts.
QString cutProgramFacts(const Textliste& texts, const ProgramCut& cut)
{
    const QString why = cut.indented ? say(texts, "beginnt mit einem Leerzeichen", "begins with a blank")
                                     : say(texts, "ist leer", "is empty");
    return say(texts,
               "Zeile %1 %2: Dort endet für die QUEX das Programm. %3 Zeilen danach (bis Zeile %4) würden "
               "nicht geschrieben.",
               "Line %1 %2: the drive ends the program there. %3 lines after it (up to line %4) would not be "
               "written.")
        .arg(cut.line + 1)
        .arg(why)
        .arg(cut.dropped)
        .arg(cut.lastDropped + 1);
}

} // namespace

QString unstorableCharacterInFileMessage(const Textliste& texts, int line, const QString& character)
{
    // line is printed as passed, so the caller counts from 1, unlike the positions in ProgramCut.
    return say(texts,
               "Zeile %1 der Datei enthält das Zeichen %2, das der Antrieb nicht speichern kann. Bitte vor "
               "dem Schreiben ändern.",
               "Line %1 of the file holds the character %2, which the drive cannot store. Please change it "
               "before "
               "writing.")
        .arg(line)
        .arg(describeCharacter(character));
}

QString cutProgramQuestion(const Textliste& texts, const ProgramCut& cut)
{
    // The question stands on its own line below the facts; the refusal follows them in the same
    // paragraph.
    return cutProgramFacts(texts, cut) + QLatin1Char('\n')
           + say(texts, "Leerzeilen und führende Leerzeichen entfernen und das ganze Programm schreiben?",
                 "Remove the empty lines and leading blanks and write the whole program?");
}

QString cutProgramMessage(const Textliste& texts, const ProgramCut& cut)
{
    return cutProgramFacts(texts, cut) + QLatin1Char(' ') + notWritten(texts);
}

QString comparisonTitle(const Textliste& texts)
{
    // The signs in brackets tell the reader which side a marked row belongs to: minus the editor,
    // plus the drive.
    return say(texts, "Programm: Editor (-) und QUEX (+)", "Program: editor (-) and drive (+)");
}

QString comparisonSameText(const Textliste& texts)
{
    return say(texts, "Editor und QUEX enthalten dasselbe Programm.",
               "The editor and the drive hold the same program.");
}

QString compareButtonText(const Textliste& texts)
{
    return say(texts, "Mit QUEX vergleichen", "Compare with drive");
}

QString verifyBoxText(const Textliste& texts)
{
    return say(texts, "Nach dem Schreiben prüfen", "Verify after writing");
}

QString verifyFailedMessage(const Textliste& texts, int line, const QString& sent, const QString& listed,
                            bool missing)
{
    // With no line on the drive's side there is nothing to set against the sent one, so listed is
    // ignored.
    if (missing) {
        return say(texts, "Prüfung nach dem Schreiben: Das Programm im QUEX endet vor Zeile %1 \"%2\".",
                   "Verify after writing: the drive's program ends before line %1 \"%2\".")
            .arg(line)
            .arg(sent);
    }
    // sent and listed are program text and may hold a percent sign with a digit. Filling both in
    // one call, after the line number, keeps such text as it is; with separate calls, a %3 inside
    // sent would be replaced by listed.
    return say(texts, "Prüfung nach dem Schreiben: Zeile %1 weicht ab.\nGesendet: \"%2\"\nQUEX: \"%3\"",
               "Verify after writing: line %1 differs.\nSent: \"%2\"\nDrive: \"%3\"")
        .arg(line)
        .arg(sent, listed);
}

QString discardQuestion(const Textliste& texts)
{
    return say(texts,
               "Das Programm im Editor ist weder in einer Datei noch im Antrieb gespeichert. Verwerfen?",
               "The program in the editor is saved neither in a file nor in the drive. Discard it?");
}

} // namespace quex
