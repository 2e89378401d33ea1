// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/systemfigures.h"

#include <QFont>
#include <QFrame>
#include <QString>
#include <QTimer>

// The launcher's status panel. In clock mode it shows the time in a field `ClockWidth`
// pixels wide, then "NUM", "CAPS" and "SCRL" for the lock keys that are on; in resources
// mode it shows three free percentages, "GDI:" (memory), "SYS:" (processor) and "USR:"
// (home folder space), a value below the alert level in red. A click switches the mode and
// exchanges `Hint` and `Hint2`, so that the hint always names the other mode.
class TPanelClock : public QFrame {
    Q_OBJECT
public:
    enum class Mode { Clock, Resources };

    explicit TPanelClock(QWidget* parent = nullptr);

    int ClockWidth = 56;
    int AlertLevel = 20; // percent
    bool AllowClick = true;
    QFont AlertFont;

    void setHints(const QString& hint, const QString& hint2);
    QString hint() const { return hint_; }
    QString hint2() const { return hint2_; }
    Mode mode() const { return mode_; }

    // The texts the panel shows now, field by field (for the launcher's tests and for
    // painting): the time and the lock keys, or the three resource figures.
    QStringList fieldTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    void switchMode();

    Mode mode_ = Mode::Clock;
    QString hint_;
    QString hint2_;
    QTimer timer_;
    SystemFiguresReader figuresReader_;
    SystemFigures figures_;
    LockKeys lockKeys_;
};
