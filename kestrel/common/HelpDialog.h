#pragma once
// The program's help pages: a modal dialog that shows one markdown or HTML file in a policed web
// view, with a row of topic buttons below it, and the help viewer that goes from topic to topic.
// GUI thread only.

#include <string>
#include <string_view>
#include <vector>

#include "gui/core/container.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

// Shows `fileName` (a markdown file as its rendered sibling) titled `title`, with one button per
// entry of `buttons`, the one equal to `selected` disabled; in the settings' font, a link going
// outside as the settings allow or the asker's answer. The label of the button pressed, or the
// empty text when the dialog was closed otherwise. A dialog that can't be made is a run-time
// error of the program.
std::string AskHelp(WindowServices services, std::string_view title, std::string_view fileName,
                    std::string_view selected, const std::vector<std::string>& buttons);

// The help file of a topic: <help folder>\<topic>.md, else the first .md file there whose name
// begins or ends with the topic word (letter case ignored); empty when there is none.
std::string HelpTopicFile(std::string_view topic);

// The help viewer over the help folder: shows the first topic, with the topics (or the topic's
// extra pages) and OK as buttons; a chosen topic is shown next, OK or closing ends.
void ShowHelp(WindowServices services, const std::vector<std::string>& topics);

}  // namespace kestrel
