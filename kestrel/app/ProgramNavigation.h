#pragma once
// The program's navigation over its current folder and file and its main window. It holds no
// state: every copy reaches the same program.

#include <initializer_list>
#include <string_view>

#include "kestrel/shell/core/Navigation.h"

namespace kestrel {

class ProgramNavigation final : public Navigation {
  public:
    void GotoDir(std::string_view path) override;
    void GotoDirExpanded(std::string_view path) override;
    void GotoFile(std::string_view path) override;
    void GotoTab(std::initializer_list<int> candidates) override;
    void UpdateStatus() override;
};

}  // namespace kestrel
