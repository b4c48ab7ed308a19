#include "kestrel/app/ProgramContext.h"

#include "kestrel/app/MainWindow.h"

namespace kestrel {

void ProgramNavigation::GotoDir(std::string_view path) {
    kestrel::GotoDir(path);
}

void ProgramNavigation::GotoFile(std::string_view path) {
    kestrel::GotoFile(path);
}

void ProgramNavigation::GotoTab(std::initializer_list<int> candidates) {
    kestrel::GotoTab(candidates);
}

void ProgramNavigation::UpdateStatus() {
    kestrel::UpdateStatus();
}

}  // namespace kestrel
