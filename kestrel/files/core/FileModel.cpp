/*
 * Makes one MirrorRules from the shared label store and file types on first use; FileRules and
 * FileTree share it, so fields set later reach the tree.
 */
#include "kestrel/files/core/FileModel.h"

#include <memory>

#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/files/core/FileData.h"

namespace kestrel {

namespace {

const std::shared_ptr<MirrorRules>& SharedRules() {
    static const std::shared_ptr<MirrorRules> rules =
        std::make_shared<MirrorRules>(FileData(), FileTypes());
    return rules;
}

}  // namespace

MirrorRules& FileRules() {
    return *SharedRules();
}

data::DirTree& FileTree() {
    static data::DirTree tree(SharedRules());
    return tree;
}

}  // namespace kestrel
