#pragma once
// The window of a choice from a list, "Question": the question above an editable type-ahead combo
// box over the answers (a text ending in a blank completes, one ending in '?' filters), OK and
// Cancel. The user may also type an answer that is in no row.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ComboBox.h"

namespace kestrel {

class KestrelSettings;

// Runs the window modal to the current form, on the GUI thread: after OK the combo box's text and
// the row of `answers` the box has selected (-1 for none, or when the text was edited after the
// choice); none after Cancel or the close box. `question` is shown as given; `post` hands the
// keep-open steps of the filter to the GUI thread. In the font of `settings`. Fails when the
// window can't be made.
data::Result<std::optional<Selection>> RunSelectDialog(std::string_view question,
                                                       const std::vector<std::string>& answers,
                                                       std::string_view defaultAnswer,
                                                       PostNamedAction post,
                                                       KestrelSettings& settings);

}  // namespace kestrel
