#include "formconv/wizard/fDfm2Txt.h"

#include "platform/ui/dialogs.h"

TFormDfm2Txt::TFormDfm2Txt(qb::Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FormDfm2Txt"));
    setWindowTitle(QStringLiteral("Utilitaire de Conversion de Formulaires Delphi"));
    resize(400, 300);
}
