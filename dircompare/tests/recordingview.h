// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/fileops.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// An operation view that records the boxes a run shows and the gauge's course, and answers
// the confirmation from a script (OK when the script is empty). `whileConfirming` runs while
// the confirmation is open: what may change on disk between the listing and the run.
namespace qb::testing {

class RecordingView final : public dircompare::OperationView {
public:
    struct Box {
        enum class Kind { Information, Error, Confirmation };
        Kind kind;
        std::string text;
        int progressWhenShown; // the gauge's position when the box came
    };

    std::vector<Box> boxes;
    std::deque<bool> confirmations;
    std::function<void()> whileConfirming;
    int progressMax = -1;
    int progress = 0;
    bool progressShown = false;
    int progressRuns = 0; // gauges started and ended

    void information(const std::string& text) override {
        boxes.push_back({Box::Kind::Information, text, progress});
    }
    void error(const std::string& text) override {
        boxes.push_back({Box::Kind::Error, text, progress});
    }
    bool confirm(const std::string& text) override {
        boxes.push_back({Box::Kind::Confirmation, text, progress});
        if (whileConfirming) {
            whileConfirming();
        }
        if (confirmations.empty()) {
            return true;
        }
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
    void startProgress(int count) override {
        progressMax = count;
        progress = 0;
        progressShown = true;
    }
    void stepProgress() override { ++progress; }
    void endProgress() override {
        lastProgress = progress;
        progress = 0;
        progressShown = false;
        ++progressRuns;
    }
    int lastProgress = -1; // where the gauge stood when the run ended

    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const Box& box : boxes) {
            all.push_back(box.text);
        }
        return all;
    }
};

} // namespace qb::testing
