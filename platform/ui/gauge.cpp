// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/gauge.h"

#include <algorithm>

namespace qb {

// The bar itself runs over 0..barSteps so any range draws smoothly; Qt's busy look for an
// empty range never shows.
static constexpr int barSteps = 10000;

// Maps a progress value in a caller's range onto the fixed steps of a Qt progress bar. The setters
// keep minimum <= progress <= maximum and end in refresh, which redraws from those three values.
TGauge::TGauge(QWidget* parent) : QProgressBar(parent) {
    setRange(0, barSteps);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    refresh();
}

void TGauge::setMinValue(int value) {
    minValue_ = value;
    // A minimum above the maximum pulls the maximum up with it, since std::clamp needs ordered
    // bounds.
    maxValue_ = std::max(maxValue_, minValue_);
    setProgress(progress_);
}

void TGauge::setMaxValue(int value) {
    maxValue_ = value;
    minValue_ = std::min(minValue_, maxValue_);
    setProgress(progress_);
}

void TGauge::setProgress(int value) {
    progress_ = std::clamp(value, minValue_, maxValue_);
    refresh();
}

void TGauge::addProgress(int step) {
    // Summed in 64 bits, so a step near the int limits is clamped instead of overflowing.
    const long long next = static_cast<long long>(progress_) + step;
    setProgress(static_cast<int>(std::clamp<long long>(next, minValue_, maxValue_)));
}

int TGauge::percentDone() const {
    const long long span = static_cast<long long>(maxValue_) - minValue_;
    if (span <= 0) {
        return 0;
    }
    // Integer division cuts: 999 of 0..1000 gives 99900 / 1000 = 99.
    return static_cast<int>((static_cast<long long>(progress_) - minValue_) * 100 / span);
}

QString TGauge::text() const {
    return QString::number(percentDone()) + QLatin1Char('%');
}

void TGauge::refresh() {
    const long long span = static_cast<long long>(maxValue_) - minValue_;
    const long long done = static_cast<long long>(progress_) - minValue_;
    // With 1 of 0..3 the bar stands at 10000 / 3 = 3333 steps.
    setValue(span <= 0 ? 0 : static_cast<int>(done * barSteps / span));
    QProgressBar::update();
}

} // namespace qb
