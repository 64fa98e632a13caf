// The user on the native controls' own parts: a combo box's list, a pop-up menu, and the
// open panels waiting for an answer.
#include "automation/host_access.h"
#include "automation/op_registry.h"
#include "platform/appkit/combo_box.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/open_panel_window.h"
#include "platform/appkit/pop_up_button.h"
#include "platform/appkit/user_input.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {

// A missing tag and a view of the wrong type are both not_found, with kind naming the expected
// control in the message.
template <typename T>
std::shared_ptr<T> controlWithTag(const Dictionary& params, const char* kind) {
    auto tag = requireInt(params, "tag");
    auto control = std::dynamic_pointer_cast<T>(viewWithTag(tag));
    if (!control) throw OpError("not_found", "view " + std::to_string(tag) + " is not a " + kind);
    return control;
}

// The enabled check comes before the pick, so a disabled combo box is not_enabled even for an
// index it lacks; a false return from pickComboBoxItem is reported as a missing item.
void pickComboItem(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto combo = controlWithTag<appkit::ComboBox>(params, "combo box");
    auto index = requireInt(params, "index");
    if (!combo->isEnabled()) throw OpError("not_enabled", "the combo box is disabled");
    if (!appkit::user_input::pickComboBoxItem(*combo, static_cast<long>(index)))
        throw OpError("not_found", "the combo box has no item " + std::to_string(index));
    reply->ok();
}

// The order is the reverse of the combo box: a missing item is checked first (not_found), and only
// a refusal by choosePopUpItem is put down to the select or its item being disabled.
void chooseSelectItem(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto button = controlWithTag<appkit::PopUpButton>(params, "select");
    auto index = requireInt(params, "index");
    auto item = button->itemAtIndex(static_cast<long>(index));
    if (!item) throw OpError("not_found", "the select has no item " + std::to_string(index));
    if (!appkit::user_input::choosePopUpItem(*button, static_cast<long>(index)))
        throw OpError("not_enabled", "the select or its item is disabled");
    reply->ok();
}

// Null when there is no chooser or the highlighted index is negative or past the last row.
Value highlightedName(const appkit::OpenPanelWindow* chooser) {
    if (!chooser) return Value();
    long index = chooser->highlightedIndex();
    if (index < 0 || index >= static_cast<long>(chooser->rows().size())) return Value();
    return Value(chooser->rows()[static_cast<std::size_t>(index)].entry.name);
}

// One dictionary per open panel. allowedFileTypes stays null when the panel sets no list, which is
// not the same as an empty array; window, folder and highlighted are null and loading false for a
// panel without a chooser window.
void listOpenPanels(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    foundation::Array panels;
    for (const auto& panel : appkit::OpenPanel::openPanels()) {
        Value types;
        if (const auto& allowed = panel->allowedFileTypes()) {
            foundation::Array list;
            for (const auto& type : *allowed) list.push_back(type);
            types = list;
        }
        auto chooser = panel->chooserWindow();
        panels.push_back(Dictionary{
            {"id", panel->panelNumber()},
            {"window", chooser ? Value(chooser->windowNumber()) : Value()},
            {"allowedFileTypes", types},
            {"canChooseFiles", panel->canChooseFiles()},
            {"canChooseDirectories", panel->canChooseDirectories()},
            {"allowsMultipleSelection", panel->allowsMultipleSelection()},
            {"resolvesAliases", panel->resolvesAliases()},
            // What the chooser shows: its folder, whether it is still being read, and the
            // highlighted entry's name.
            {"folder", chooser ? Value(chooser->folder()) : Value()},
            {"loading", chooser && chooser->isLoading()},
            {"highlighted", highlightedName(chooser.get())},
        });
    }
    reply->ok(panels);
}

// Only a NotAllowed result is an error; any other PanelChoice counts as success and the reply is
// ok.
void chooseInPanel(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto panel = panelWithId(params);
    auto path = requireString(params, "path");
    if (appkit::user_input::chooseInOpenPanel(*panel, path) == appkit::user_input::PanelChoice::NotAllowed)
        throw OpError("not_allowed", "the panel does not let " + path + " be chosen");
    reply->ok();
}

// panelWithId throws before anything is cancelled, so an unknown panel id leaves the open panels
// as they were.
void cancelPanel(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    appkit::user_input::cancelOpenPanel(*panelWithId(params));
    reply->ok();
}

}  // namespace

// Each line registers at static initialization: the first argument only names the static bool, and
// the string is the operation name the channel dispatches on.
VLM_AUTOMATION_OP(ComboPick, "ui.combo.pick", pickComboItem);
VLM_AUTOMATION_OP(SelectChoose, "ui.select.choose", chooseSelectItem);
VLM_AUTOMATION_OP(OpenPanels, "ui.openPanels", listOpenPanels);
VLM_AUTOMATION_OP(OpenPanelChoose, "ui.openPanel.choose", chooseInPanel);
VLM_AUTOMATION_OP(OpenPanelCancel, "ui.openPanel.cancel", cancelPanel);

}  // namespace vlm::automation
