/*
 * Lets the user tick descriptive statistics and set their decimal digits, and returns both as one
 * choice. The statistic's index ties the parts together: the constructor places, fills and stores
 * a check box and a digits box under it, and choice() reads them back by the same index.
 * showStatisticsChoice loads the starting values, runs the dialog and reads the choice only after
 * OK. The design is laid out in twips; fitCaptions then shifts the finished controls in pixels.
 */
#include "frmdescriptives.h"

#include "ctrlprops.h"
#include "analysistwips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace vty::analysis {

frmDescriptives::frmDescriptives(const StatisticsChoice& shown, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDescriptives"));
    setWindowTitle(QStringLiteral("Select Descriptives"));
    setFixedSize(ui::twipsToPixels(5910), ui::twipsToPixels(4455));
    auto* frame = new QGroupBox(QStringLiteral("Select"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(pixels(120, 240, 5655, 3495));
    // The order is that of the indices in StatisticsChoice: moving a caption would put it on
    // another statistic's tick and digits.
    static const char* captions[] = {"Count", "Minimum", "Maximum", "Arithmetic Mean", "Standard Deviation", "Valid N", "Range",
                                     "Sum", "Varianz", "Schiefe", "Kurtosis", "Mode", "Median", "Quartiles"};
    QStringList digitTexts;
    for (int d = 0; d <= 9; ++d)
        digitTexts << QString::number(d);
    for (int i = 0; i < engines::kStatisticCount; ++i) {
        // Indices 0 to 5 fill the left column, the rest the right one: index 13 gets row 7, at 360
        // + 360 * 7 = 2880 twips.
        const bool left = i < 6;
        const int row = left ? i : i - 6;
        auto* check = new QCheckBox(QString::fromLatin1(captions[i]), frame);
        check->setObjectName(QStringLiteral("chkDescriptives"));
        check->setProperty("ctrlIndex", i);
        check->setGeometry(pixels(left ? 240 : 2880, 360 + 360 * row, 2535, 255));
        auto* digits = new QComboBox(frame);
        digits->setObjectName(QStringLiteral("cmbDigits"));
        digits->setProperty("ctrlIndex", i);
        digits->setProperty("Tag", QStringLiteral("user_defined"));
        digits->setEditable(true); // shows a loaded entry that is no list item
        // One digit, as the list offers them: a ";" would shift the digits of
        // every later statistic.
        digits->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), digits));
        digits->addItems(digitTexts);
        digits->setGeometry(pixels(left ? 2160 : 4800, 360 + 360 * row, 495, 315));
        m_checks[static_cast<std::size_t>(i)] = check;
        m_digits[static_cast<std::size_t>(i)] = digits;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(pixels(3360, 3840, 1095, 375));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(pixels(4560, 3840, 1095, 375));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(ok, cancel);
    services::SetCtrlProps(this);
    // Measures the captions, so it must follow the last step that may change their text or font.
    fitCaptions();
    for (int i = 0; i < engines::kStatisticCount; ++i) {
        m_checks[static_cast<std::size_t>(i)]->setChecked(shown.ticked[static_cast<std::size_t>(i)]);
        // addItems has left each box on "0", so the loaded text is set even when it is empty.
        m_digits[static_cast<std::size_t>(i)]->setCurrentText(shown.digits[static_cast<std::size_t>(i)]);
    }
    ok->setFocus();
}

void frmDescriptives::fitCaptions()
{
    // Each caption ends before its digits box. A caption of the UI language
    // longer than the designed room moves the boxes to its right and widens
    // the dialog by as much.
    constexpr int kGap = 4;
    int widened = 0;
    for (const bool left : {true, false}) {
        const int first = left ? 0 : 6;
        const int last = left ? 6 : engines::kStatisticCount;
        int shift = 0;
        for (int i = first; i < last; ++i) {
            const QCheckBox* check = m_checks[static_cast<std::size_t>(i)];
            const int room = m_digits[static_cast<std::size_t>(i)]->x() - kGap - check->x();
            // A caption needing 150 pixels where 130 are free gives a shift of 20. The largest
            // shortfall counts for the whole column, which keeps its boxes aligned; starting from
            // 0, a column with room to spare stays put.
            shift = std::max(shift, check->sizeHint().width() - room);
        }
        for (int i = 0; i < engines::kStatisticCount; ++i) {
            QCheckBox* check = m_checks[static_cast<std::size_t>(i)];
            QComboBox* digits = m_digits[static_cast<std::size_t>(i)];
            if (i >= last) // the right column moves as a whole
                check->move(check->x() + shift, check->y());
            if (i >= first)
                digits->move(digits->x() + shift, digits->y());
            // Needed even without a shift: the designed width takes a left check box from 240 to
            // 2775 twips, past its digits box at 2160.
            if (i >= first && i < last)
                check->resize(digits->x() - kGap - check->x(), check->height());
        }
        // The columns lie side by side, so their shifts add up: 20 pixels on the left and 10 on
        // the right widen the dialog by 30.
        widened += shift;
    }
    if (widened == 0)
        return;
    auto* frame = findChild<QGroupBox*>(QStringLiteral("Frame1"));
    frame->resize(frame->width() + widened, frame->height());
    for (QPushButton* button : findChildren<QPushButton*>())
        button->move(button->x() + widened, button->y());
    setFixedSize(width() + widened, height());
}

// Digits are read for unticked statistics too, so unticking one does not lose them.
StatisticsChoice frmDescriptives::choice() const
{
    StatisticsChoice c;
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        c.ticked[i] = m_checks[i]->isChecked();
        c.digits[i] = m_digits[i]->currentText();
    }
    return c;
}

std::optional<StatisticsChoice> showStatisticsChoice(QWidget* parent, const QString& windowMask, const QString& windowDigits,
                                                     int optionMask, const QString& optionDigits)
{
    frmDescriptives dialog(loadStatisticsChoice(windowMask, windowDigits, optionMask, optionDigits), parent);
    // An empty result means cancelled, which differs from a choice accepted with nothing ticked.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace vty::analysis
