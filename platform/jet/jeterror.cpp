/*
 * Joins the file name, with native separators, and the detail into the exception's text, keeping
 * both parts separately too.
 */
#include "jeterror.h"

#include <QDir>

namespace vty::jet {

JetError::JetError(JetErrorKind kind, const QString& file, const QString& message)
    : std::runtime_error(
          QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), message).toStdString()),
      m_kind(kind), m_file(file), m_detail(message)
{
}

} // namespace vty::jet
