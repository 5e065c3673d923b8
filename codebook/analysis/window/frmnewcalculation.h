// The missing-values dialog "frmNewCalculation": before descriptive
// statistics, the user computes without user-missing values, or with the
// single values or the range typed into its three boxes.
#pragma once

#include "missingvaluesform.h"

#include <QDialog>

#include <array>
#include <optional>

class QLineEdit;
class QRadioButton;

namespace vty::analysis {

class frmNewCalculation : public QDialog {
    Q_OBJECT
public:
    explicit frmNewCalculation(const QString& definition, QWidget* parent = nullptr);

    // The form as the controls show it now.
    MissingValuesForm form() const;
    // OK: the boxes checked; a message keeps the dialog open.
    void cmdOK_Click();
    const std::optional<MissingValuesForm::Decision>& decision() const { return m_decision; }

    QRadioButton* treatment(int index) const { return m_treatment[static_cast<std::size_t>(index)]; }
    QRadioButton* kind(int index) const { return m_kind[static_cast<std::size_t>(index)]; }
    QLineEdit* box(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }

private:
    void fitCaptions();
    void Option1_Click(int index);
    std::array<QRadioButton*, 2> m_treatment{};
    std::array<QRadioButton*, 2> m_kind{};
    std::array<QLineEdit*, 3> m_boxes{};
    std::optional<MissingValuesForm::Decision> m_decision;
};

// Shows the dialog modally on a missing-values definition; what OK decided,
// nothing on Cancel.
std::optional<MissingValuesForm::Decision> showMissingValues(QWidget* parent, const QString& definition);

} // namespace vty::analysis
