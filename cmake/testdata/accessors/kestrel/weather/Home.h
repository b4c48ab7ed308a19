/* Passes GUI a callable that captures nothing and does nothing. */
inline void Post() {
    GUI([] {});
}
