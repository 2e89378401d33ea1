#pragma once

#include <QDialog>

namespace qb {
class Dialogs;
}

// The Utilitaire de Conversion de Formulaires Delphi window, shown modally from the launcher.
class TFormDfm2Txt : public QDialog {
    Q_OBJECT
public:
    explicit TFormDfm2Txt(qb::Dialogs& dialogs, QWidget* parent = nullptr);

private:
    qb::Dialogs& dialogs_;
};
