// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The launcher's caption strip: the maker's name in bold italic, the program's name in bold
// and the version in the normal font, over a gradient that ends in the caption colour.
class TMSOfficeCaption : public QWidget {
    Q_OBJECT
public:
    explicit TMSOfficeCaption(QWidget* parent = nullptr);

    QString CompanyText = QStringLiteral("Norvane's");
    QString AppNameText = QStringLiteral("Quillbox");
    QString CaptionText = QStringLiteral("- v1.1");
    QColor Color; // the colour the gradient runs into

    // A Windows colour value (0x00BBGGRR) as the form stores it.
    static QColor fromWindowsColor(quint32 value);

protected:
    void paintEvent(QPaintEvent* event) override;
};
