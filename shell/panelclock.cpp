// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/panelclock.h"

#include "platform/core/formatsettings.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <QTime>

namespace {

// Keeps a small panel current that shows either the clock or the resource figures. The timer calls
// refresh, which takes only the readings the current mode needs and asks for a repaint; paintEvent
// then lays out the texts that fieldTexts builds from those readings. A left click let go inside
// the panel reaches switchMode, which changes the mode, exchanges the hints and refreshes without
// waiting for the timer.
constexpr int refreshIntervalMs = 200;

// The class library's long time pattern ("hh:nn:ss") as Qt's ("hh:mm:ss").
QString qtTimePattern(const std::string& pattern) {
    QString out;
    for (char c : pattern) {
        out += c == 'n' ? QLatin1Char('m') : QLatin1Char(c);
    }
    return out;
}

} // namespace

TPanelClock::TPanelClock(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
    connect(&timer_, &QTimer::timeout, this, &TPanelClock::refresh);
    timer_.start(refreshIntervalMs);
    // Takes a first reading now, so that the first paint does not depend on a timer tick.
    refresh();
}

void TPanelClock::setHints(const QString& hint, const QString& hint2) {
    hint_ = hint;
    hint2_ = hint2;
    // Both tips come from hint_, the hint in use; hint2_ waits until switchMode swaps the two.
    setToolTip(hint_);
    setStatusTip(hint_);
}

QStringList TPanelClock::fieldTexts() const {
    if (mode_ == Mode::Clock) {
        // The time is taken at the moment of the call, while the lock keys are those of the last
        // refresh.
        QStringList fields{QTime::currentTime().toString(
            qtTimePattern(qb::FormatSettings::current().longTimeFormat))};
        if (lockKeys_.num) {
            fields << QStringLiteral("NUM");
        }
        if (lockKeys_.caps) {
            fields << QStringLiteral("CAPS");
        }
        if (lockKeys_.scroll) {
            fields << QStringLiteral("SCRL");
        }
        return fields;
    }
    // A reading of 42 gives "GDI:42%", a missing one "GDI:--".
    const auto figure = [](const char* label, const std::optional<int>& value) -> QString {
        return QLatin1String(label) +
               (value ? QString::number(*value) + QLatin1Char('%') : QStringLiteral("--"));
    };
    return {figure("GDI:", figures_.memoryFree), figure("SYS:", figures_.processorIdle),
            figure("USR:", figures_.homeSpaceFree)};
}

void TPanelClock::refresh() {
    if (mode_ == Mode::Clock) {
        lockKeys_ = readLockKeys();
    } else {
        // The processor figure covers the time since the previous read. No reads happen in clock
        // mode, so the first figure after switching back averages over the whole time spent there.
        figures_ = figuresReader_.read();
    }
    update();
}

void TPanelClock::switchMode() {
    mode_ = mode_ == Mode::Clock ? Mode::Resources : Mode::Clock;
    std::swap(hint_, hint2_);
    setToolTip(hint_);
    setStatusTip(hint_);
    // The hint line follows at once, as if the mouse had just come over the panel.
    QStatusTipEvent tip(hint_);
    QCoreApplication::sendEvent(this, &tip);
    refresh();
}

void TPanelClock::mousePressEvent(QMouseEvent* event) {
    // The press belongs to the panel: it must not reach the launcher, where it would start
    // moving the window.
    event->accept();
}

void TPanelClock::mouseReleaseEvent(QMouseEvent* event) {
    // Letting the button go outside the panel cancels the click.
    if (AllowClick && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        switchMode();
    }
    event->accept();
}

void TPanelClock::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect().adjusted(2, 0, -2, 0);
    const QStringList fields = fieldTexts();
    painter.setFont(font());
    if (mode_ == Mode::Clock) {
        painter.drawText(QRect(inner.left(), inner.top(), ClockWidth, inner.height()),
                         Qt::AlignCenter, fields.value(0));
        // Lock key texts follow the clock field directly, each as wide as its text plus 8 pixels,
        // so the fields after a key that goes off move left.
        int x = inner.left() + ClockWidth;
        for (int i = 1; i < fields.size(); ++i) {
            const int w = painter.fontMetrics().horizontalAdvance(fields[i]) + 8;
            painter.drawText(QRect(x, inner.top(), w, inner.height()), Qt::AlignCenter, fields[i]);
            x += w;
        }
        return;
    }
    // Must keep the order of fieldTexts, since the same index picks the value and its text.
    const std::optional<int> values[] = {figures_.memoryFree, figures_.processorIdle,
                                         figures_.homeSpaceFree};
    const int w = inner.width() / 3;
    for (int i = 0; i < 3; ++i) {
        // With a level of 20, 19 is an alert and 20 is not; a missing value never is.
        const bool alert = values[i] && *values[i] < AlertLevel;
        painter.setFont(alert ? AlertFont : font());
        painter.setPen(alert ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        painter.drawText(QRect(inner.left() + i * w, inner.top(), w, inner.height()),
                         Qt::AlignCenter, fields.value(i));
    }
}
