#pragma once
// The two views of the parameter table: the basic view, a fixed selection of the most used
// parameters in titled groups, and the full view, every listed row in the drive's order. Both
// are built from the catalogue in table order.

#include <QString>

#include <functional>

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class ParamsView;
class Textliste;

class TableViews
{
public:
    TableViews(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid, ParamsView& view);

    void Grundparameter_Anzeigen();
    void Alle_Parameter_Anzeigen();
    /// The view that Grundansicht names.
    void showCurrentView();

    /// Fills row from the catalogue entry named name and advances the row; without keep the
    /// row after it is emptied.
    void stringgrid2_Parameter(const QString& name, int& row, bool keep);
    /// A group title in row + 1; the row becomes row + 2.
    void stringgrid2_Text(int& row, int textNumber);
    void stringgrid2_Leerzeile(int row);

    /// The button "Parametereditor aktivieren". readCompleting suppresses the switch between
    /// the views (the end of a read shows the view it built).
    void parameterEditorButton(bool readCompleting = false);
    /// The text column no longer matches the rows of the basic view (a language switch wrote
    /// it in catalogue order while the view could not be drawn): draw it before showing it.
    void markTextsStale();
    /// The menu items "Grundparameter anzeigen" and "Alle Parameter Anzeigen".
    void showBasicFromMenu();
    void showAllFromMenu();

    /// Starts a full read when the button finds the table never filled.
    void setFullRead(std::function<void()> fn) { fullRead_ = std::move(fn); }

    /// The rows of P1060..P1068 have been recorded since the basic view was last built.
    bool Bitmaskenzeilen_erfasst = false;

private:
    void recordBitmaskRows();
    /// stringgrid2_Parameter for the catalogue entry already found.
    void fillParameterRow(int entry, int& row, bool keep);

    LinkContext& ctx_;
    ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    ParamsView& view_;
    std::function<void()> fullRead_;
    bool textsStale_ = false;
};

} // namespace quex
