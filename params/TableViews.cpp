/*
 * Fills the parameter grid from the catalogue in one of two arrangements: a basic view of titled
 * groups, or all parameters in catalogue order. The catalogue's Grundansicht flag remembers which
 * one is current; the menu methods set it, the parameter button toggles it, and showCurrentView()
 * refills accordingly. The row-writing helpers take the row by reference and move it on, so the
 * order of their calls determines the layout. Both views write from row 1 and leave row 0 alone.
 */
#include "params/TableViews.h"

#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParamsView.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

namespace quex {

namespace {

using Cells = ParameterGridCells;

constexpr int kShownEntries = 200;
// Has to match the text ParamsWindow's constructor gives the title label: parameterEditorButton
// takes it as the sign that a full read is still due.
const QString kDesignTitle = QStringLiteral("Label7");

// One titled block of the basic view. title is a text number, so it follows the language; names
// are matched against the catalogue's names in language 1. An extendedOnly group is left out
// unless Erweiterte_Variante is set.
struct Group
{
    int title;
    std::vector<const char*> names;
    bool extendedOnly = false;
};

// The order here is the order on screen. The first and the last group get their own treatment of
// blank rows in Grundparameter_Anzeigen, so moving a group to either end changes the spacing.
const std::vector<Group>& basicGroups()
{
    static const std::vector<Group> groups = {
        {Text::GroupMotorAndPowerStage, {"P1010", "P1011", "P1014", "P147"}},
        {Text::GroupRampShape, {"P76", "P44", "P160"}},
        {Text::GroupPositionLimits, {"P121", "P122", "P123", "P1037"}},
        {Text::GroupSpeeds, {"P91 (V)", "P41", "P1003", "P1019", "P1020"}},
        {Text::GroupAccelerations, {"P138 (A)", "P1030", "P42", "P1018"}},
        {Text::GroupInputs, {"P1021", "P1022", "P1098"}},
        {Text::GroupEncoderAndSetpoint,
         {"P1029", "P1053", "P1054", "P1055", "P1143", "P1144", "P1145", "P1138", "P1139", "P1140"}},
        {Text::GroupExtendedFunctions,
         {"P1152", "P1153", "P1155", "P1156", "P1158", "P1160", "P1161", "P1162", "P1163"},
         true},
        {Text::GroupProgramAndOutputs, {"P1023", "P1130", "P1036", "P1125", "P1126", "P1131", "P1132"}},
    };
    return groups;
}

} // namespace

TableViews::TableViews(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid, ParamsView& view)
    : ctx_(ctx), catalogue_(catalogue), grid_(grid), view_(view)
{}

void TableViews::stringgrid2_Leerzeile(int row)
{
    for (int c = 0; c < Cells::kColumns; ++c)
        grid_.setCell(row, c, QString());
}

// Searches in language 1 whatever language is displayed, and takes the first match. A name not
// among the first 200 entries shows entry kEntries instead.
void TableViews::stringgrid2_Parameter(const QString& name, int& row, bool keep)
{
    int entry = ParCatalogue::kEntries;
    for (int k = 1; k <= kShownEntries; ++k) {
        if (catalogue_.Par_Text(1, k, ParCatalogue::Name) == name) {
            entry = k;
            break;
        }
    }
    fillParameterRow(entry, row, keep);
}

// Writes the entry at row and leaves row on the next one. Without keep that next row is blanked
// but not skipped, so a following parameter overwrites it, while a following title leaves it
// standing as a separator.
void TableViews::fillParameterRow(int entry, int& row, bool keep)
{
    const int lang = ctx_.texts.Sprachindex();
    for (int c = 0; c < Cells::kColumns; ++c)
        grid_.setCell(row, c, catalogue_.Par_Text(lang, entry, c + 1));
    ++row;
    if (!keep)
        stringgrid2_Leerzeile(row);
}

// Puts the title one row below row and moves two on. After a group ending in row 5, row is 6: row
// 6 stays blank, the title goes to row 7 and the next parameter to row 8.
void TableViews::stringgrid2_Text(int& row, int textNumber)
{
    grid_.setCell(row + 1, Cells::TextColumn, ctx_.text(textNumber));
    for (int c = 1; c < Cells::kColumns; ++c)
        grid_.setCell(row + 1, c, QString());
    row += 2;
}

void TableViews::Grundparameter_Anzeigen()
{
    view_.setProgramLampsVisible(false);
    view_.setTransferButtonVisible(false);
    Bitmaskenzeilen_erfasst = false;
    textsStale_ = false;

    const auto& groups = basicGroups();
    const Group& lastGroup = groups.back();
    // The entry of each name of the view (the first whose name in language 1 is that name), all
    // found in one pass over the catalogue instead of one pass per name.
    struct Names
    {
        QHash<QString, int> slotOf; // each name once
        std::vector<size_t> slotAt; // per name of the groups, in their order
        qsizetype shortest = 0; // names of other lengths are not looked up
        qsizetype longest = 0;
    };
    // Built on the first call and kept, which works because the groups are constant.
    static const Names names = [] {
        Names n;
        n.shortest = std::numeric_limits<qsizetype>::max();
        for (const Group& g : basicGroups()) {
            for (const char* name : g.names) {
                const QString key = QString::fromLatin1(name);
                auto it = n.slotOf.constFind(key);
                // A name used twice shares one slot, so a single match in the catalogue serves
                // both places.
                if (it == n.slotOf.cend())
                    it = n.slotOf.insert(key, static_cast<int>(n.slotOf.size()));
                n.slotAt.push_back(static_cast<size_t>(*it));
                n.shortest = std::min(n.shortest, key.size());
                n.longest = std::max(n.longest, key.size());
            }
        }
        return n;
    }();
    // kEntries marks a slot as not found yet and is also the entry shown if the name never turns
    // up.
    std::vector<int> entryOfSlot(static_cast<size_t>(names.slotOf.size()), ParCatalogue::kEntries);
    qsizetype missing = names.slotOf.size();
    for (int k = 1; k <= kShownEntries && missing > 0; ++k) {
        const QString name = catalogue_.Par_Text(1, k, ParCatalogue::Name);
        // The names run from 3 characters (P76) to 8 (P138 (A)), so other lengths are passed over
        // without a hash lookup.
        if (name.size() < names.shortest || name.size() > names.longest)
            continue;
        const auto slot = names.slotOf.constFind(name);
        // The comparison with kEntries keeps the first match; a later entry of the same name must
        // not replace it or count down missing again.
        if (slot != names.slotOf.cend()
            && entryOfSlot[static_cast<size_t>(*slot)] == ParCatalogue::kEntries) {
            entryOfSlot[static_cast<size_t>(*slot)] = k;
            --missing;
        }
    }

    int row = 0;
    size_t position = 0; // of the name in all groups
    for (const Group& g : groups) {
        if (g.extendedOnly && !ctx_.Erweiterte_Variante) {
            // position counts names across all groups, so a skipped group must still move it on.
            // Here it goes from 33 to 42; without that, P1023 would show the entry of P1152.
            position += g.names.size();
            continue;
        }
        stringgrid2_Text(row, g.title);
        int i = 0;
        const int count = static_cast<int>(g.names.size());
        for (size_t n = 0; n < g.names.size(); ++n) {
            const bool lastOfGroup = i == count - 1;
            const bool first = &g == &groups.front() && i == 0;
            const bool keep = (!lastOfGroup && !first) || (&g == &lastGroup);
            fillParameterRow(entryOfSlot[names.slotAt[position++]], row, keep);
            ++i;
        }
    }
    // row is one past the last row written, and so the count including row 0: 56 without the
    // extended group, 67 with it.
    grid_.setRowCount(row);
}

// Notes for each mask m the grid row whose name is P followed by 1060 + m, so m = 0 looks for
// P1060 and m = 1 for P1061. A mask that is not found keeps its earlier row.
void TableViews::recordBitmaskRows()
{
    auto& rows = catalogue_.Bitmaskenzeilen();
    for (int r = 1; r <= kShownEntries; ++r) {
        const QString name = grid_.cell(r, Cells::NameColumn);
        for (int m = 0; m < ParCatalogue::kBitmasken; ++m)
            if (name == QStringLiteral("P%1").arg(1060 + m))
                rows[static_cast<size_t>(m)] = r;
    }
}

void TableViews::Alle_Parameter_Anzeigen()
{
    ctx_.mode.enterNormal();
    view_.setTransferButtonVisible(false);
    view_.showParameterView();
    if (!Bitmaskenzeilen_erfasst) {
        recordBitmaskRows();
        Bitmaskenzeilen_erfasst = true;
    }
    const int lang = ctx_.texts.Sprachindex();
    for (int r = 1; r <= kShownEntries; ++r)
        for (int c = 0; c < Cells::kColumns; ++c)
            grid_.setCell(r, c, catalogue_.Par_Text(lang, r, c + 1));
    grid_.setRowCount(catalogue_.Zeilenanzahl);
}

void TableViews::showCurrentView()
{
    if (catalogue_.Grundansicht)
        Grundparameter_Anzeigen();
    else
        Alle_Parameter_Anzeigen();
}

void TableViews::markTextsStale()
{
    // The view of all parameters is in catalogue order itself.
    textsStale_ = catalogue_.Grundansicht;
}

// Switches the view only if the parameter table is already in front; from the program editor, the
// first press just brings the table back. readCompleting also suppresses the switch, so a
// finishing read keeps the chosen view.
void TableViews::parameterEditorButton(bool readCompleting)
{
    if (!readCompleting && !view_.programEditorVisible()) {
        if (catalogue_.Grundansicht) {
            Alle_Parameter_Anzeigen();
            catalogue_.Grundansicht = false;
        } else {
            Grundparameter_Anzeigen();
            catalogue_.Grundansicht = true;
        }
    }
    view_.showParameterView();
    if (textsStale_)
        showCurrentView();
    if (view_.title() == kDesignTitle && fullRead_)
        fullRead_();
}

// Sets the view instead of toggling it, so choosing it again refills the same one.
void TableViews::showBasicFromMenu()
{
    catalogue_.Grundansicht = true;
    Grundparameter_Anzeigen();
}

void TableViews::showAllFromMenu()
{
    catalogue_.Grundansicht = false;
    Alle_Parameter_Anzeigen();
}

} // namespace quex
