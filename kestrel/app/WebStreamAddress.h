#pragma once
// A web address typed into the Explorer page's address box plays as a stream: its link file is
// written in the current folder and made current once the internal player takes the stream.

#include <string>

namespace kestrel {

class ProgramMedia;

// Writes the stream's link file in the current folder (the user's Downloads when there is none, or
// when it is a mail folder or a mail account's), refreshes the folder, shows the camera picture
// and plays the stream in the internal player: the link file is made current when it plays and
// deleted when it does not. The box is emptied and enabled again, and the arrow pointer comes
// back, however it ends. Nothing while the main window does not run. GUI thread.
void PlayTypedWebStream(ProgramMedia& media, const std::string& address);

}  // namespace kestrel
