#pragma once
// The manual-operation window: twelve command buttons, the address choice, the override track
// bar, the nine motion values and the status row (outputs, inputs, analogue value, position).
// It is only the window: ManualOperation reacts to its events and sends the commands, the
// status poll writes the drive's state into it (through StatusDisplay).

#include "base/ui/ReleasedWhenHidden.h"
#include "manual/ControlHold.h"
#include "manual/ManualControls.h"

#include <QWidget>

#include <array>

class QComboBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QSlider;

namespace quex {

class Textliste;
class ValueField;

class TForm2 : public ReleasedWhenHidden<QWidget>
{
    Q_OBJECT
public:
    static constexpr int kHeight = 244;
    static constexpr int kOutputs = 16;
    static constexpr int kInputs = 16;
    static constexpr int kShownOutputs = 4;
    static constexpr int kShownInputs = 8;

    explicit TForm2(QWidget* parent = nullptr);

    QPushButton* commandButton(ManualCommand c) const { return commands_[static_cast<size_t>(c)]; }
    QComboBox* addressChoice() const { return addressChoice_; }
    QLabel* addressCaption() const { return addressCaption_; }
    /// "Halten zum Fahren": the jog buttons run the axis only while held down.
    QCheckBox* holdToJogBox() const { return holdToJog_; }
    /// Shows or hides the address choice with its label.
    void setAddressChoiceVisible(bool visible);

    QSlider* overrideBar() const { return overrideBar_; }
    QLabel* overrideValue() const { return overrideValue_; }

    /// Fields 1..9 as numbered in ManualControls.h.
    ValueField* valueField(int n) const { return fields_.at(static_cast<size_t>(n - 1)); }
    QLabel* unitLabel(int n) const { return units_.at(static_cast<size_t>(n - 1)); }
    QLabel* fieldCaption(int n) const { return captions_.at(static_cast<size_t>(n - 1)); }
    QLabel* groupHeading(int group) const { return headings_.at(static_cast<size_t>(group)); }

    /// Outputs and inputs 1..16; only O1..O4 and I1..I8 are shown.
    QPushButton* outputButton(int n) const { return outputs_.at(static_cast<size_t>(n - 1)); }
    QLabel* outputValue(int n) const { return outputValues_.at(static_cast<size_t>(n - 1)); }
    QLabel* inputName(int n) const { return inputNames_.at(static_cast<size_t>(n - 1)); }
    QLabel* inputValue(int n) const { return inputValues_.at(static_cast<size_t>(n - 1)); }
    QLabel* inputsHeading() const { return inputsHeading_; }

    QLabel* errorLabel() const { return errorLabel_; }
    QLabel* warningLabel() const { return warningLabel_; }
    QLabel* adcCaption() const { return adcCaption_; }
    QLabel* adcValue() const { return adcValue_; }
    void setAdcVisible(bool visible);
    QLabel* positionValue() const { return positionValue_; }
    QPushButton* resetButton() const { return resetButton_; }
    /// Opens the live plot.
    QToolButton* plotButton() const { return plotButton_; }
    QLabel* inPositionLabel() const { return inPosition_; }
    QLabel* registerLabel(int r) const { return r == 0 ? r0_ : r1_; }

    /// Enables or disables every control but "Stop": while a notice or a long exchange holds
    /// the program's windows, the axis can still be stopped from here.
    void setControlsEnabled(bool enabled) { hold_.setHeld(!enabled); }
    bool controlsEnabled() const { return !hold_.held(); }

    /// Sprachauswahl_Form2: the window's texts in the current language.
    void Sprachauswahl_Form2(const Textliste& texts);

signals:
    void activated();
    void deactivated();
    void backgroundClicked();
    /// The window is being closed (frame, menu or the program's end).
    void closing();
    /// Esc: the user wants the axis to stop.
    void stopKey();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void buildCommandButtons();
    void buildAddressAndOverride();
    void buildValueFields();
    void buildStatusRow();
    void buildHiddenControls();
    QLabel* label(const QString& text, const char* objectName, QRect where);

    std::array<QPushButton*, kManualCommands> commands_{};
    QComboBox* addressChoice_ = nullptr;
    QLabel* addressCaption_ = nullptr;
    QCheckBox* holdToJog_ = nullptr;
    QSlider* overrideBar_ = nullptr;
    QLabel* overrideValue_ = nullptr;
    std::array<QLabel*, 3> headings_{};
    std::array<QLabel*, 9> captions_{};
    std::array<ValueField*, 9> fields_{};
    std::array<QLabel*, 9> units_{};
    std::array<QPushButton*, kOutputs> outputs_{};
    std::array<QLabel*, kOutputs> outputValues_{};
    std::array<QLabel*, kOutputs> outputNames_{};
    std::array<QLabel*, kInputs> inputNames_{};
    std::array<QLabel*, kInputs> inputValues_{};
    std::array<QLabel*, kInputs> inputTexts_{};
    QLabel* inputsHeading_ = nullptr;
    QLabel* outputsHeading_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QLabel* warningLabel_ = nullptr;
    QLabel* adcCaption_ = nullptr;
    QLabel* adcValue_ = nullptr;
    QLabel* positionCaption_ = nullptr;
    QLabel* positionValue_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    QToolButton* plotButton_ = nullptr;
    QLabel* inPosition_ = nullptr;
    QLabel* r0_ = nullptr;
    QLabel* r1_ = nullptr;
    ControlHold hold_{*this};
};

} // namespace quex
