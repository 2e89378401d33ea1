// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/filecontrolfailures.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/directorylistbox.h"
#include "platform/ui/drivecombobox.h"

namespace qb {

// Connects the failed signal of each control given to one error box handler; a null control is
// skipped. The window is the connection context, so the connections end with it, while dialogs is
// held by reference and must outlive them.
void showFileControlFailures(Dialogs& dialogs, QWidget* window, TDirectoryListBox* directories,
                             TDriveComboBox* drives) {
    const auto show = [&dialogs, window](const QString& message) {
        dialogs.showError(window, message);
    };
    if (directories != nullptr) {
        QObject::connect(directories, &TDirectoryListBox::failed, window, show);
    }
    if (drives != nullptr) {
        QObject::connect(drives, &TDriveComboBox::failed, window, show);
    }
}

} // namespace qb
