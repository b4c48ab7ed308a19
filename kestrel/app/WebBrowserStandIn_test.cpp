// The web view's stand-in browser, built into these tests as well: Wine has no browser.
#include "gui/webview/fakebrowser_test.cpp"  // NOLINT(bugprone-suspicious-include)
