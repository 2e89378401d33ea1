// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSpinBox>

// The number field with spin buttons of the time stamping window. Its text is read as the
// user typed it: "24" typed in a 0..23 field stays "24" and value() gives 24. Only leaving
// the field or spinning (arrow keys, the buttons, the wheel) brings the text back within
// MinValue..MaxValue; a text that is not a whole number then becomes MinValue. When
// MinValue equals MaxValue the field has no limits. Only digits and a sign can be typed.
namespace qb {

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int minValue() const { return minValue_; }
    void setMinValue(int value) { minValue_ = value; }
    int maxValue() const { return maxValue_; }
    void setMaxValue(int value) { maxValue_ = value; }
    int increment() const { return increment_; }
    void setIncrement(int value) { increment_ = value; }

    // The text read as a whole number, unchanged; MinValue when it is not one.
    int value() const;
    // Shows `value` brought within the limits.
    void setValue(int value);

    // Replaces the text as typing would, without correcting it.
    void setText(const QString& text);

    // `value` brought within the limits.
    int checkValue(long long value) const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The text changed, by typing or by the program.
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void correct();

    int minValue_ = 0;
    int maxValue_ = 100;
    int increment_ = 1;
};

} // namespace qb
