#pragma once
// The program's markdown dialect rendered to a complete HTML page. The dialect is line oriented:
// every line is classified once, from the first to the last. Besides common markdown it knows
// "@" directives that include template files of a template folder, assign named values that
// "@name@" markers anywhere on the page show, and declare small forms written out row by row.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data {

class Dir;
class File;

// A form declared by "@form": header, body and footer, written out each time one of its values
// is assigned.
struct MarkDownForm {
    struct Parts {
        std::string header, body, footer;
    };
    Parts used;          // the form as being filled
    Parts declared;      // the form as declared
    std::string bodies;  // the rows finished so far, joined with CR LF

    // Fills the marker of `name` with `value`; true when the body took it.
    bool Set(std::string_view name, std::string_view value);
    // The text of the form filled so far; the form starts afresh.
    std::string Reset();
};

class MarkDown {
  public:
    // A renderer without template folder.
    MarkDown() = default;

    // Whole page: the head lines, the rendered lines and the page end, joined with CR LF.
    std::string ToHTML(std::string_view input);
    // Every line of the input ends in a line break, blank lines too, as in a letter (what a first
    // line "." asks for within a text).
    void KeepLineBreaks(bool keep) { lineBreaks_ = keep; }

    // The renderer's identifier rule (underscores kept): template keys, directive names and value
    // names are identifiers.
    static std::string VarID(std::string_view value);

    Dir* TemplateDir() const { return templateDir_; }
    const std::map<std::string, const File*>& Templates() const { return templates_; }
    // Named values set by directives; they outlive a rendering.
    const std::map<std::string, std::string>& Fields() const { return fields_; }

  private:
    friend MarkDown NewMarkDown(std::string_view dirName);
    friend class MarkDownRendering;

    void IndexTemplates(Dir* dir, const std::string& prefix);

    Dir* templateDir_ = nullptr;
    std::map<std::string, const File*> templates_;
    std::map<std::string, std::string> fields_;
    bool lineBreaks_ = false;
};

// A renderer over the template folder `dirName`. A missing folder gives a renderer without
// templates (it is never made: rendering only reads).
MarkDown NewMarkDown(std::string_view dirName);

// One line of markdown as HTML: code spans, embedded tags, links, images, addresses, emphasis;
// everything else escaped.
std::string MarkDownInline(std::string_view input);

// The input cut at the HTML tags in it: text pieces and tags in order (empty text pieces left
// out), with a flag that marks the tags. `returnHtml` keeps the tags, `returnText` the text.
std::pair<std::vector<std::string>, std::vector<bool>> StringSplitHtml(std::string_view input,
                                                                       bool returnHtml,
                                                                       bool returnText);

// True when the text is exactly one mail address, bare or with a display name.
bool IsMailAddress(std::string_view text);

// The names of the "@name@" markers in the text, in order, repeats included.
std::vector<std::string> MarkDownFieldNames(std::string_view md);

}  // namespace data
