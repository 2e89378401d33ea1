#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

// The class library's radio group: a captioned frame of radio buttons laid out in columns
// (filled top to bottom, then left to right), one of which is chosen, known by its index.
namespace qb::tableexport {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns,
                QWidget* parent = nullptr);

    // The chosen item, or -1 when none is.
    int itemIndex() const;
    // Chooses an item (-1 for none); clicked() follows when the choice changes.
    void setItemIndex(int index);

    int count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* button(int index) const;

Q_SIGNALS:
    // The choice changed, by the user or by the program.
    void clicked();

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

} // namespace qb::tableexport
