/*
 * Shows message boxes and file choosers without blocking: each function returns once the dialog is
 * up, and the answer comes later through `done` from the GTK loop. The three boxes share `new_box`
 * and `show`, while `choose_paths` uses the native chooser, which has its own answer code and its
 * own way of being released.
 */
#include "shell/dialogs.h"

#include "platform/folders.h"
#include "shell/gobject_support.h"

namespace shell::dialogs {
namespace {

constexpr const char* ACCEPT = "확인";
constexpr const char* CANCEL = "취소";

GtkDialog* new_box(GtkWindow* parent, GtkMessageType type, const std::string& text) {
  const auto flags = static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
  // The text is passed as an argument to "%s", since a "%" in it, as in "10% 할인", would otherwise
  // be read as a format directive.
  auto* box = GTK_DIALOG(gtk_message_dialog_new(parent, flags, type, GTK_BUTTONS_NONE, "%s", text.c_str()));
  gtk_window_set_title(GTK_WINDOW(box), g_get_application_name());
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER_ON_PARENT);
  // Only a question can be declined by button; a plain message has the accept button alone.
  if (type == GTK_MESSAGE_QUESTION) gtk_dialog_add_button(box, CANCEL, GTK_RESPONSE_CANCEL);
  gtk_widget_grab_focus(gtk_dialog_add_button(box, ACCEPT, GTK_RESPONSE_OK));
  gtk_dialog_set_default_response(box, GTK_RESPONSE_OK);
  return box;
}

void show(GtkDialog* box, std::function<void(bool)> done) {
  on_signal(box, "response", [box, done = std::move(done)](int response) {
    // `done` runs before the box is destroyed, because the callback of `prompt` still reads the
    // entry inside it. Closing the box by Escape or by its frame gives another response than OK
    // and so counts as false.
    done(response == GTK_RESPONSE_OK);
    gtk_widget_destroy(GTK_WIDGET(box));
  });
  gtk_widget_show_all(GTK_WIDGET(box));
}

/// GTK's file chooser runs a timer for 150 ms after each change to its name field, and stops it only when the
/// chooser is finalised. Destroyed sooner, while a file query of its own still holds it, the chooser would
/// have the timer reach into its destroyed widgets. So it is released a second after its answer, once the
/// timer is over.
void release_after_answer(GtkFileChooserNative* dialog) {
  // The timer does nothing itself. Returning G_SOURCE_REMOVE ends it, and its destroy notify then
  // drops the reference to the dialog.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 1000, [](gpointer) { return gboolean(G_SOURCE_REMOVE); }, dialog, g_object_unref);
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* name = names; name; name = name->next)
    paths.push_back(take_string(static_cast<char*>(name->data)));
  // Frees the list's nodes only; the names in it were handed to `take_string` one by one.
  g_slist_free(names);
  return paths;
}

}  // namespace

void message(GtkWindow* parent, const std::string& text, std::function<void(bool)> done) {
  show(new_box(parent, GTK_MESSAGE_INFO, text), std::move(done));
}

void confirm(GtkWindow* parent, const std::string& text, std::function<void(bool)> done) {
  show(new_box(parent, GTK_MESSAGE_QUESTION, text), std::move(done));
}

void prompt(GtkWindow* parent, const std::string& text, const std::string& initial,
            std::function<void(std::optional<std::string>)> done) {
  GtkDialog* box = new_box(parent, GTK_MESSAGE_QUESTION, text);
  auto* entry = GTK_ENTRY(gtk_entry_new());
  gtk_entry_set_text(entry, initial.c_str());
  gtk_entry_set_width_chars(entry, 48);
  // Enter in the entry presses the default button, which `new_box` made the accept button.
  gtk_entry_set_activates_default(entry, TRUE);
  gtk_container_add(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))),
                    GTK_WIDGET(entry));
  show(box, [entry, done = std::move(done)](bool accepted) {
    // An empty entry that was accepted gives an empty string, and a cancelled prompt gives none,
    // so the caller can tell them apart.
    done(accepted ? std::optional<std::string>(gtk_entry_get_text(entry)) : std::nullopt);
  });
  // `new_box` gave the focus to the accept button; it moves to the entry so that the user can type
  // at once.
  gtk_widget_grab_focus(GTK_WIDGET(entry));
}

void choose_paths(GtkWindow* parent, const PathRequest& request,
                  std::function<void(std::vector<std::string>)> done) {
  const bool saving = request.action == GTK_FILE_CHOOSER_ACTION_SAVE;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(request.title.c_str(), parent, request.action,
                                                             saving ? "저장" : "선택", CANCEL);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  // The first of the two folders that exists is where the chooser opens. With neither, GTK picks
  // the place.
  for (const auto& start : {folders::documents(), folders::home()}) {
    if (!start || !g_file_test(start->c_str(), G_FILE_TEST_IS_DIR)) continue;
    gtk_file_chooser_set_current_folder(chooser, start->c_str());
    break;
  }
  // A suggested name and the question before overwriting make sense only when saving; GTK allows a
  // typed name only in the save and create-folder modes.
  if (saving) {
    gtk_file_chooser_set_current_name(chooser, request.suggested_name.c_str());
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  }

  on_signal(dialog, "response", [dialog, chooser, done = std::move(done)](int response) {
    // The native chooser answers ACCEPT, not the OK of the message boxes. Cancelling gives an
    // empty list.
    done(response == GTK_RESPONSE_ACCEPT ? chosen_paths(chooser) : std::vector<std::string>());
    release_after_answer(dialog);
  });
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace shell::dialogs
