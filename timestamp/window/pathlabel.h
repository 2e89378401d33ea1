// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// The label over the directory list. A deep path does not fit the fixed window: it is cut
// at its start, where the folders matter least, so the directory's own name stays in sight.
class TPathLabel : public QLabel {
    Q_OBJECT
public:
    explicit TPathLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
