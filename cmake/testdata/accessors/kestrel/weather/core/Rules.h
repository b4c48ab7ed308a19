/* Calls GUI only when the tree from FileTree is not empty. */
inline bool Loop() {
    return FileTree().Empty() || GUI([] {});
}
