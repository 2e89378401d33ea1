/*
 * Names, titles and sizes the export dialog; `dialogs` is kept by reference and must outlive it.
 */
#include "tableexport/fExport.h"

#include "platform/ui/dialogs.h"

TFormExport::TFormExport(qb::Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("Exportation d'une table"));
    resize(400, 300);
}
