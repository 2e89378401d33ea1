// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

// A panel with a centred caption, as the comparison window's side and count panels are: a
// raised bevel, an optional button at its left edge, and the caption between them. The
// caption is kept whole; when the panel is too narrow it is shown shortened in the middle,
// whole in the tooltip.
namespace qb::dircompare {

class TCaptionPanel : public QFrame {
    Q_OBJECT
public:
    explicit TCaptionPanel(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    // Kept at the left edge, vertically centred; the caption is centred in what is left.
    void setLeftWidget(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect captionRect() const;
    QString shownCaption() const;
    void updateToolTip();
    void placeLeftWidget();

    QString caption_;
    QPointer<QWidget> leftWidget_;
};

} // namespace qb::dircompare
