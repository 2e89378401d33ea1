// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStackedWidget>
#include <QString>

// The class library's notebook: pages on top of one another, one shown at a time, each with
// a caption of its own (the wizard's "Types de fichiers", ...).
namespace qb {

class TNotebook : public QStackedWidget {
    Q_OBJECT
public:
    explicit TNotebook(QWidget* parent = nullptr);

    // Adds an empty page with that caption and returns it, to be filled.
    QWidget* addPage(const QString& caption);
    QString pageCaption(int index) const;

    int pageIndex() const { return currentIndex(); }
    // An index outside the pages is ignored.
    void setPageIndex(int index);
};

} // namespace qb
