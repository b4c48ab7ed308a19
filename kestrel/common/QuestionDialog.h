#pragma once
// The window of a question with a typed answer, "Question ❓": the question above a one-line edit
// holding the default answer, OK and Cancel. A password question hides what is typed and offers
// "reveal password", which shows it once the user confirms that nobody can see the screen.

#include <optional>
#include <string>
#include <string_view>

#include "data/Error.h"

namespace kestrel {

class KestrelSettings;

// Runs the window modal to the current form, in the font of `settings`, on the GUI thread: the
// edit's text after OK, none after Cancel or the close box. `question` is shown as given. Fails
// when the window can't be made.
data::Result<std::optional<std::string>> RunQuestionDialog(std::string_view question,
                                                           std::string_view defaultAnswer,
                                                           bool password,
                                                           KestrelSettings& settings);

}  // namespace kestrel
