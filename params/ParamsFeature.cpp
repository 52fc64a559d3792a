/*
 * Builds the parts of the parameter feature and joins them with callbacks and signals, so that
 * clicks and keys in the table and the panel end up in the editor. The parts hold no wiring of
 * their own here: a full read requested by the views goes to the reader, and a row picked by the
 * choice editors goes to the table.
 */
#include "params/ParamsFeature.h"

#include "link/LinkContext.h"
#include "params/ParameterTable.h"

namespace quex {

ParamsFeature::ParamsFeature(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue,
                             ParameterTable& table, ParamsView& view, QWidget* editorArea)
    : views_(ctx, catalogue, table, view),
      read_(ctx, catalogue, table, view, views_),
      panel_(editorArea),
      choices_(ctx, catalogue, panel_, view, views_),
      editor_(ctx, catalogue, table, view, panel_, choices_)
{
    read_.registerKinds(dispatcher);
    views_.setFullRead([this] { read_.readAll(); });
    // Captures the table by reference, so it must outlive this object.
    choices_.setSelectRow([&table](int row) { table.selectRow(row); });

    // This class is no QObject, so panel_ serves as the context: the connections end when it is
    // destroyed.
    QObject::connect(&table, &ParameterTable::rowChosen, &panel_, [this] { editor_.chooseRow(); });
    QObject::connect(&table, &ParameterTable::enterPressed, &panel_, [this] { editor_.enterOnTable(); });
    QObject::connect(&panel_, &EditorPanel::okRequested, &panel_, [this] { editor_.ok(); });
    QObject::connect(&panel_, &EditorPanel::cancelRequested, &panel_, [this] { editor_.cancel(); });
    QObject::connect(&panel_, &EditorPanel::valueKey, &panel_,
                     [this](bool enter) { editor_.valueBoxKey(enter); });
}

} // namespace quex
