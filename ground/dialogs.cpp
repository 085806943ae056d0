/*
 * Keeps the installed dialogs, falling back to the silent ones whenever null is installed.
 */
#include "dialogs.h"

namespace {

UnattendedDialogs silentDialogs;
Dialogs* installed = &silentDialogs;

}  // namespace

Dialogs& Dialogs::instance() {
    return *installed;
}

void Dialogs::install(Dialogs* dialogs) {
    installed = dialogs ? dialogs : &silentDialogs;
}
