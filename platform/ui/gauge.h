// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

// The progress gauge of file runs: a horizontal bar with the percentage done as its text.
// Progress is kept within MinValue..MaxValue; the percentage is cut, not rounded (99.9 %
// shows "99%"), and an empty range (MinValue equal to MaxValue) shows 0 %.
namespace qb {

class TGauge : public QProgressBar {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    int minValue() const { return minValue_; }
    void setMinValue(int value);
    int maxValue() const { return maxValue_; }
    void setMaxValue(int value);
    int progress() const { return progress_; }
    void setProgress(int value);
    void addProgress(int step);

    int percentDone() const;
    QString text() const override;

private:
    void refresh();

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
};

} // namespace qb
