// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/notebook.h"

namespace qb {

// Stores a page's caption as the page widget's window title, so captions need no list of their own
// that could fall out of step with the pages.
TNotebook::TNotebook(QWidget* parent) : QStackedWidget(parent) {
}

QWidget* TNotebook::addPage(const QString& caption) {
    auto* page = new QWidget(this);
    page->setWindowTitle(caption);
    addWidget(page);
    return page;
}

QString TNotebook::pageCaption(int index) const {
    // widget() gives null for an index outside the pages.
    const QWidget* page = widget(index);
    return page ? page->windowTitle() : QString();
}

void TNotebook::setPageIndex(int index) {
    if (index >= 0 && index < count()) {
        setCurrentIndex(index);
    }
}

} // namespace qb
