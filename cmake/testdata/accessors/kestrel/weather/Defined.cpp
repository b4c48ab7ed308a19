// Gives its callers a reference to one KestrelSettings, built on first use.
std::vector<std::string> Speak(std::string_view text);
KestrelSettings& kestrelSettings() {
    static KestrelSettings settings;
    return settings;
}
bool Shown(bool shown) {
    return shown && GUI([] { return true; });
}
DirTree& Tree() {
    return FileTree();
}
