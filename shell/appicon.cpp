// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/appicon.h"

#include <QString>

// At file scope, not in a namespace: Q_INIT_RESOURCE declares the resource's registration
// function where it stands, and that function is a global one. Naming it here also keeps
// the linker from dropping the resource from the static library.
static QIcon builtInApplicationIcon() {
    Q_INIT_RESOURCE(quillbox_icons);
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(
            QStringLiteral(":/quillbox/hicolor/%1x%1/apps/org.quillbox.Quillbox.png").arg(side),
            QSize(side, side));
    }
    return icon;
}

QIcon quillboxApplicationIcon() {
    return QIcon::fromTheme(QStringLiteral("org.quillbox.Quillbox"), builtInApplicationIcon());
}
