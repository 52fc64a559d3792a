#pragma once
// Texts in controls of a fixed size: the text is never cut. A label first gives up a little of
// its font size; where the text is data (a drive's message, a file name) and still too wide, it
// is elided and its tool tip holds it whole.

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace quex {

/// A caption as it is drawn: "&" marks the mnemonic and is not drawn, "&&" is one ampersand.
QString withoutMnemonics(const QString& text);

/// The smallest share of its normal font size a fitted control may shrink to.
inline constexpr double kSmallestFontShare = 0.8;

/// Gives the control (a label or a button with its text already set) the largest font, from its
/// normal size down to kSmallestFontShare of it, in which its text fits; word-wrapped labels fit
/// by height. Returns false when even the smallest does not fit (the smallest is kept).
bool shrinkToFit(QWidget* control);

/// Fits the control again after its text changed, if it was fitted before (a caption whose
/// text the language switch sets).
void refitIfFitted(QWidget* control);

/// Sets a data text: shrunk as far as allowed, then elided at the right with the whole text in
/// the tool tip. The tool tip is empty while the text fits.
void setFittedText(QLabel* label, const QString& text);
/// The same for a check box or radio button whose caption is data (a name the drive or a text
/// file gives); its accessible name keeps the whole text.
void setFittedText(QAbstractButton* button, const QString& text);

} // namespace quex
