/*
 * Keeps the two current tab indexes in atomics; each setter stores its own index first, then hands
 * the web policy an Explorer state worked out afresh from both indexes.
 */
#include "kestrel/app/MainTabIndex.h"

#include <atomic>

#include "kestrel/common/core/NavigationPolicy.h"

namespace kestrel {
namespace {

std::atomic<int> mainTab{kTabNone};
std::atomic<int> viewTab{kViewTabExplorer};

void TellExplorerShown() {
    WebPolicy().SetExplorerShown(IsExplorerShown());
}

}  // namespace

int CurrentMainTab() {
    return mainTab.load();
}

void SetCurrentMainTab(int tab) {
    mainTab.store(tab);
    TellExplorerShown();
}

int CurrentViewTab() {
    return viewTab.load();
}

void SetCurrentViewTab(int tab) {
    viewTab.store(tab);
    TellExplorerShown();
}

}  // namespace kestrel
