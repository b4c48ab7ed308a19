#pragma once
// Windows' open, save and folder dialogs. The caller fills the record, shows a dialog and reads
// the choice back; a cancelled dialog is no error and leaves the record as it was.

#include <windows.h>

#include <string>
#include <vector>

#include "data/Error.h"

namespace gui {

class FormBase;

struct FileDialog {
    std::string Title;
    // In: the file name shown first; out: the chosen file or folder.
    std::string FilePath;
    // Out: the chosen files of a multiple selection.
    std::vector<std::string> FilePaths;
    std::string InitialDirPath;
    // Pairs of description and pattern list, all separated by '|': "Text|*.txt;*.md|All|*.*".
    std::string Filter;
    // 1-based, as Windows counts.
    int FilterIndex = 0;
    // OFN_ flags added to the dialog's own.
    DWORD Flags = 0;
    bool ShowReadOnlyCB = false;

    // Each answers whether the user accepted.
    data::Result<bool> ShowOpen(FormBase* owner);
    data::Result<bool> ShowOpenMultiple(FormBase* owner);
    // The chosen file need not exist yet.
    data::Result<bool> ShowSave(FormBase* owner);
    data::Result<bool> ShowBrowseFolder(FormBase* owner);

  private:
    data::Result<bool> show(FormBase* owner, bool save, DWORD flags);
};

// The files of a multiple selection as the dialog returns them: one part is one whole path;
// several are the folder followed by names.
std::vector<std::string> splitMultiSelection(const std::wstring& buffer);
// The flags a dialog runs with: the caller's, "file must exist" for opening only, and the
// read-only check box hidden unless asked for.
DWORD fileDialogFlags(bool save, DWORD flags, bool showReadOnlyCB);
// The filter with every '|' turned into NUL and two NULs at the end.
std::wstring filterBuffer(const std::string& filter);

}  // namespace gui
