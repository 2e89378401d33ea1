// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace qb {

class Dialogs;
class TDirectoryListBox;
class TDriveComboBox;

// A directory or file system the user could not enter is told in the window's error box,
// not passed over: the directory list and the drive box report such failures by signal,
// since they happen inside Qt's event handling where nothing may be thrown.
void showFileControlFailures(Dialogs& dialogs, QWidget* window, TDirectoryListBox* directories,
                             TDriveComboBox* drives);

} // namespace qb
