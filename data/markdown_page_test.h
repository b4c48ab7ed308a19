#pragma once
// The page the markdown renderer writes around a body, for the tests that compare whole pages.

#include <string>
#include <vector>

namespace data::markdown_test {

inline const std::string kHead =
    "<!DOCTYPE html>\r\n"
    "<html>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\r\n"
    "<head>\r\n"
    "<style>\r\n"
    "h1 {border-bottom: 3px solid;}\r\n"
    "h2 {border-bottom: 1px dotted;}\r\n"
    "table, th, td {padding-left: 3px; padding-right: 3px; border: 1px solid silver; "
    "border-collapse: collapse;}\r\n"
    "th {background-color: #E0E0E0;}\r\n"
    "</style>\r\n"
    "</head>\r\n"
    "<body>\r\n";
inline const std::string kEnd = "</body></html>";

// The page for the given body lines.
inline std::string Page(const std::vector<std::string>& body) {
    std::string page = kHead;
    for (const std::string& line : body)
        page += line + "\r\n";
    return page + kEnd;
}

}  // namespace data::markdown_test
