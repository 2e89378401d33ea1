// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/window/directorychooser.h"

#include <deque>
#include <utility>
#include <vector>

// A directory chooser that answers from a script: each show takes the next answer (OK with
// a directory and a mask, or Cancel) and records what it was preset with.
namespace qb::testing {

class ScriptedChooser final : public dircompare::DirectoryChooser {
public:
    struct Answer {
        bool ok;
        QString directory;
        QString mask;
    };
    struct Shown {
        QString directory;
        QString mask;
    };

    QString currentDirectory = QStringLiteral("/");
    QString currentMask;
    std::deque<Answer> answers;
    std::vector<Shown> shown;

    void answerOk(const QString& directory, const QString& mask) {
        answers.push_back({true, directory, mask});
    }
    void answerCancel() { answers.push_back({false, {}, {}}); }

    QString directory() const override { return currentDirectory; }
    void setDirectory(const QString& directory) override { currentDirectory = directory; }
    QString fileMask() const override { return currentMask; }
    void setFileMask(const QString& mask) override { currentMask = mask; }
    bool showModal() override {
        shown.push_back({currentDirectory, currentMask});
        if (answers.empty()) {
            return false;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        if (answer.ok) {
            currentDirectory = answer.directory;
            currentMask = answer.mask;
        }
        return answer.ok;
    }
};

} // namespace qb::testing
