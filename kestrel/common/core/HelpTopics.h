#pragma once
// The help viewer's walk from topic to topic. A topic's page is "<topic>.md" in the help folder;
// its extra pages are the pages whose names are the topic, a blank and more, or more, a blank and
// the topic (letter case ignored), so a topic gains sub-topics by adding files. The walk runs over
// a listing of the folder and a dialog, so it runs anywhere.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The names of the files in the help folder itself, in the folder's order.
using HelpListing = std::function<std::vector<std::string>()>;
// Shows a page (its path) titled `title`, with one button per topic of `buttons`, the `selected`
// one disabled; the pressed button, or empty when closed otherwise.
using HelpDialog =
    std::function<std::string(std::string_view title, std::string_view page,
                              std::string_view selected, const std::vector<std::string>& buttons)>;

// The IDs (names without ".md") of a topic's extra pages: first those that begin with the topic
// and a blank, then those that end with a blank and the topic. A page that matches both comes
// twice; the topic's own page never comes.
std::vector<std::string> ExtraHelpPages(std::string_view topic,
                                        const std::vector<std::string>& fileNames);

// The viewer: shows the first topic and walks to the topics chosen until "OK", an empty choice or
// closing the dialog.
void RunHelpTopics(const std::vector<std::string>& topics, std::string_view helpFolder,
                   const HelpListing& listing, const HelpDialog& dialog);

}  // namespace kestrel
