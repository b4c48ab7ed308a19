/*
 * Puts the product, maker and version of a release into one text and shows it through the asker.
 * The maker's two texts are fixed at compile time, and a build's own definitions take precedence.
 */
#include "kestrel/shell/core/AboutNote.h"

#include "kestrel/common/core/Ask.h"

#ifndef KESTREL_FIRM_NAME
#define KESTREL_FIRM_NAME "QVN"
#endif
#ifndef KESTREL_RIGHTS_NOTICE
#define KESTREL_RIGHTS_NOTICE "Copyright © 2024 QVN. All rights reserved."
#endif

namespace kestrel {

// Views a string literal, so the result stays valid for the whole run.
std::string_view FirmName() {
    return KESTREL_FIRM_NAME;
}

std::string_view RightsNotice() {
    return KESTREL_RIGHTS_NOTICE;
}

std::string AboutNote(const SoftwareRelease& release) {
    return release.Product + "\r\n\r\nprovided by\r\n\r\n" + std::string(FirmName()) + "\r\n" +
           std::string(RightsNotice()) + "\r\nVersion " + release.Version;
}

void AboutKestrel(Asker& asker) {
    asker.Note(AboutNote(AppRelease()));
}

}  // namespace kestrel
