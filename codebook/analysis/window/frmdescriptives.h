// The choice of descriptive statistics "frmDescriptives": fourteen check
// boxes with their decimal digits, for the options or for one analysis
// window's own choice.
#pragma once

#include "statisticschoice.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;

namespace vty::analysis {

class frmDescriptives : public QDialog {
    Q_OBJECT
public:
    explicit frmDescriptives(const StatisticsChoice& shown, QWidget* parent = nullptr);

    // The choice the dialog shows now.
    StatisticsChoice choice() const;
    QCheckBox* statistic(int index) const { return m_checks[static_cast<std::size_t>(index)]; }
    QComboBox* digits(int index) const { return m_digits[static_cast<std::size_t>(index)]; }

private:
    void fitCaptions();

    std::array<QCheckBox*, engines::kStatisticCount> m_checks{};
    std::array<QComboBox*, engines::kStatisticCount> m_digits{};
};

// Shows the dialog modally over a window's own choice (or, when empty, the
// options'); the choice on OK, nothing on Cancel.
std::optional<StatisticsChoice> showStatisticsChoice(QWidget* parent, const QString& windowMask, const QString& windowDigits,
                                                     int optionMask, const QString& optionDigits);

} // namespace vty::analysis
