// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/spinedit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <limits>

namespace qb {

namespace {

// A whole number as the user may type it: blanks around, an optional sign, decimal digits.
bool parseWhole(const QString& text, long long& out) {
    const QString trimmed = text.trimmed();
    // The length includes the sign and leading zeros: "-2147483648" has 11 characters and passes,
    // thirteen zeros do not.
    if (trimmed.isEmpty() || trimmed.size() > 12) {
        return false;
    }
    bool ok = false;
    const long long value = trimmed.toLongLong(&ok, 10);
    // Keeps the later narrowing to int lossless: "3000000000" is short enough but refused here. On
    // failure `out` is left untouched.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { Q_EMIT changed(); });
}

int TSpinEdit::value() const {
    long long parsed = 0;
    return parseWhole(text(), parsed) ? static_cast<int>(parsed) : minValue_;
}

void TSpinEdit::setValue(int value) {
    setText(QString::number(checkValue(value)));
}

void TSpinEdit::setText(const QString& text) {
    lineEdit()->setText(text);
}

int TSpinEdit::checkValue(long long value) const {
    if (minValue_ == maxValue_) {
        return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    }
    // The setters take the limits in either order, but std::clamp needs the lower one first.
    const int low = std::min(minValue_, maxValue_);
    const int high = std::max(minValue_, maxValue_);
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

void TSpinEdit::stepBy(int steps) {
    // Computed in long long so that a step up from 2147483647 is clamped rather than overflowing.
    // The step starts from the text as typed: in a 0..23 field showing "30", one step down gives
    // 29, which becomes 23.
    setValue(
        checkValue(static_cast<long long>(value()) + static_cast<long long>(steps) * increment_));
    selectAll();
}

// Everything a user can be in the middle of typing is acceptable, so Qt never corrects the
// text on its own; anything else (letters) cannot be typed.
QValidator::State TSpinEdit::validate(QString& input, int&) const {
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        const bool sign = (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!c.isDigit() && !sign && !c.isSpace()) {
            return QValidator::Invalid;
        }
    }
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    if (isReadOnly()) {
        return StepNone;
    }
    // Both directions stay enabled at a limit too; a step beyond it is clamped by stepBy().
    return StepUpEnabled | StepDownEnabled;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    correct();
}

void TSpinEdit::correct() {
    long long parsed = 0;
    // A readable number within the limits keeps its spelling, such as "007" or "+5", and no
    // changed() is sent. Otherwise setValue() rewrites the text: in a 0..23 field "24" becomes
    // "23" and an empty text becomes "0".
    if (!parseWhole(text(), parsed) || checkValue(parsed) != parsed) {
        setValue(value());
    }
}

QSize TSpinEdit::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics(font());
    // Counts characters, a minus sign included, and one more is added below: limits 0..100 reserve
    // the width of four zeros.
    const qsizetype digits =
        std::max(QString::number(minValue_).size(), QString::number(maxValue_).size());
    const int textWidth = metrics.horizontalAdvance(QString(digits + 1, QLatin1Char('0')));
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize content(textWidth + 4, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QSize TSpinEdit::minimumSizeHint() const {
    return sizeHint();
}

} // namespace qb
