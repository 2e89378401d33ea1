// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class TFormMain;
class TFormGrep;
class TFormKill;
class TFormTouch;
class TFormDfm2Txt;
class TFormIco2Bmp;
class TFormExport;
class TFormDirSpec;
class TFormWMatch;

namespace qb {
class Dialogs;
class ModuleService;
} // namespace qb

#include "platform/core/settingsfile.h"
#include "platform/db/aliases.h"

#include <string>

// What the windows are given to work with: the program start makes the real ones, the
// tests their own.
struct ToolboxServices {
    qb::Dialogs& dialogs;
    qb::ModuleService& modules;
    qb::SettingsFile settings; // the toolbox's settings file
    qb::Session database;      // the aliases the table export reaches tables through
};

// The nine window objects of the toolbox, made once at start in this order and kept until
// the program ends. The launcher owns the others, so they go with it.
extern TFormMain* FormMain;
extern TFormGrep* FormGrep;
extern TFormKill* FormKill;
extern TFormTouch* FormTouch;
extern TFormDfm2Txt* FormDfm2Txt;
extern TFormIco2Bmp* FormIco2Bmp;
extern TFormExport* FormExport;
extern TFormDirSpec* FormDirSpec;
extern TFormWMatch* FormWMatch;

// Makes the nine windows with their collaborators and wires the launcher's buttons; the
// returned launcher owns the other eight. Clears the global references when it goes.
std::unique_ptr<TFormMain> createForms(ToolboxServices& services);

// Gives the application object the toolbox's fixed names (program, desktop entry).
void nameApplication();

// The program: makes the windows, then either hands over to the copy already running and
// ends, or runs until the launcher closes. Returns the exit code.
int runQuillbox(int argc, char** argv);
