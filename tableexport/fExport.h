#pragma once

#include <QDialog>

namespace qb {
class Dialogs;
}

// The Exportation d'une table window, shown modally from the launcher.
class TFormExport : public QDialog {
    Q_OBJECT
public:
    explicit TFormExport(qb::Dialogs& dialogs, QWidget* parent = nullptr);

private:
    qb::Dialogs& dialogs_;
};
