// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/handlerguard.h"

#include "platform/core/errors.h"

#include <exception>
#include <new>

namespace qb {

// Showing the box can fail too (no memory left for it); that failure is dropped rather than
// let through to the event loop.
static void showQuietly(Dialogs& dialogs, QWidget* parent, const QString& text) {
    try {
        dialogs.showError(parent, text);
    } catch (...) {
    }
}

bool guarded(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const Error& e) {
        showQuietly(dialogs, parent, QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        showQuietly(dialogs, parent, QString::fromUtf8(outOfMemoryText));
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        showQuietly(dialogs, parent,
                    text.isEmpty() ? QString::fromUtf8(unexpectedErrorText) : text);
    } catch (...) {
        showQuietly(dialogs, parent, QString::fromUtf8(unexpectedErrorText));
    }
    return false;
}

} // namespace qb
