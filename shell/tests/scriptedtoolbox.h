// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/modules/fakemodules.h"
#include "platform/ui/scripteddialogs.h"
#include "shell/QUILLBOX.h"

#include <QTemporaryDir>

// The services a toolbox under test runs on: boxes answered from a script, made-up modules,
// and its settings and aliases files in a temporary folder of its own.
struct ScriptedToolbox {
    qb::ScriptedDialogs dialogs;
    qb::FakeModuleService modules;
    QTemporaryDir settings;
    ToolboxServices services{
        dialogs, modules, settings.filePath(QStringLiteral("quillbox.Ini")).toStdString(),
        qb::Session(settings.filePath(QStringLiteral("aliases.ini")).toStdString(), std::string())};
};
