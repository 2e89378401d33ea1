// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QToolButton>

// The picture button of every window: flat until the mouse is over it, an icon of our own
// and an optional caption whose "&" gives the keyboard shortcut. Its hint is shown as a
// tooltip and as the status tip the launcher's hint line listens to (QEvent::StatusTip,
// sent on entering and, empty, on leaving). It takes the focus with Tab.
namespace qb {

class TExplorerButton : public QToolButton {
    Q_OBJECT
public:
    explicit TExplorerButton(QWidget* parent = nullptr);
    TExplorerButton(const QIcon& icon, const QString& caption, const QString& hint,
                    QWidget* parent = nullptr);

    // The caption beside the icon; empty shows the icon alone.
    QString caption() const { return text(); }
    void setCaption(const QString& caption);

    QString hint() const { return hint_; }
    void setHint(const QString& hint);

    // Fixes the button's outer size; the icon fills it less a small margin.
    void setButtonSize(int width, int height);

private:
    void updateStyle();

    QString hint_;
};

} // namespace qb
