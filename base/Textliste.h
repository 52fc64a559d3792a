#pragma once
// The user-interface texts of both languages, loaded from QUEX-Texte.ini. Every caption, hint
// and message that changes with the language is read from here in the current language.

#include "base/TextId.h"

#include <QString>

#include <array>

namespace quex {

class Textliste
{
public:
    static constexpr int kLanguages = 2; // 1 German, 2 English
    static constexpr int kEntries = 350; // entries 1..350
    static constexpr int kTitleEntry = Text::MainWindowTitle;
    static constexpr const char* kVersion = "V2.12a";

    /// Clears every entry, sets the language to German and loads the file (8-bit Windows-1252).
    /// A missing or unreadable file leaves every entry empty.
    void init_Texte(const QString& path = QStringLiteral("QUEX-Texte.ini"));

    /// Entry n in the current language; empty for n outside 1..350.
    QString text(int n) const { return text(sprachindex_, n); }
    /// Entry n in language lang (1 or 2); empty outside the ranges.
    QString text(int lang, int n) const;
    /// Appends to an entry (the loader's only way in); ignored outside the ranges.
    void append(int lang, int n, const QString& s);
    void clear();

    int Sprachindex() const { return sprachindex_; }
    /// 1 German, 2 English; any other value is ignored.
    void setSprachindex(int lang);

    /// The main window's title in the current language: entry 62, a blank and kVersion. An entry
    /// that holds " V" first loses everything from its first "V" on (the entry itself is changed).
    QString Fenstertitel();

private:
    std::array<std::array<QString, kEntries>, kLanguages> texts_{};
    int sprachindex_ = 1;
};

} // namespace quex
