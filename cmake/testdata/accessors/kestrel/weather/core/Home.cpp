// Keeps one Tree, built from kestrelSettings() on the first call.
Tree& FileTree() {
    static Tree tree(kestrelSettings());
    return tree;
}
