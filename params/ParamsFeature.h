#pragma once
// The parameter feature assembled: table views, reading from the drive, the editor frame and
// the choice editors, connected to the drive link, the table and the editor controls.

#include "params/ChoiceEditors.h"
#include "params/EditorPanel.h"
#include "params/ParameterEditor.h"
#include "params/ParameterRead.h"
#include "params/TableViews.h"

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterTable;
class ParamsView;
class ReceiveDispatcher;

class ParamsFeature
{
public:
    /// editorArea: the main window's client area, where the editor controls stand.
    ParamsFeature(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue,
                  ParameterTable& table, ParamsView& view, QWidget* editorArea);

    TableViews& views() { return views_; }
    ParameterRead& read() { return read_; }
    EditorPanel& panel() { return panel_; }
    ChoiceEditors& choices() { return choices_; }
    ParameterEditor& editor() { return editor_; }

private:
    TableViews views_;
    ParameterRead read_;
    EditorPanel panel_;
    ChoiceEditors choices_;
    ParameterEditor editor_;
};

} // namespace quex
