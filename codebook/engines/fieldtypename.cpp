/*
 * Maps numeric field type codes to fixed English names and tests such a name for being numeric.
 * The two functions are linked only by the spelling of the names: isNumericTypeName compares whole
 * strings, so a name changed in the switch must be changed in its list as well.
 */
#include "fieldtypename.h"

#include <QStringList>

namespace vty::engines {

QString FieldTypeName(int typeCode, long attributes)
{
    switch (typeCode) {
    case 1: return QStringLiteral("Yes/No");
    case 2: return QStringLiteral("Byte");
    case 3: return QStringLiteral("Integer");
    // Only single bits of the attributes are tested, so other bits may be set too: 17 contains 16
    // and gives "AutoNumber" here, and contains 1 and gives "Text (fixed width)" for code 10.
    case 4: return (attributes & 16) ? QStringLiteral("AutoNumber") : QStringLiteral("Long Integer");
    case 5: return QStringLiteral("Currency");
    case 6: return QStringLiteral("Single");
    case 7: return QStringLiteral("Double");
    case 8: return QStringLiteral("Date/Time");
    case 9: return QStringLiteral("Binary");
    case 10: return (attributes & 1) ? QStringLiteral("Text (fixed width)") : QStringLiteral("Text");
    case 11: return QStringLiteral("OLE Object");
    case 12: return (attributes & 32768) ? QStringLiteral("Hyperlink") : QStringLiteral("Memo");
    case 15: return QStringLiteral("GUID");
    case 16: return QStringLiteral("Big Integer");
    case 17: return QStringLiteral("VarBinary");
    case 18: return QStringLiteral("Char");
    case 19: return QStringLiteral("Numeric");
    case 20: return QStringLiteral("Decimal");
    case 21: return QStringLiteral("Float");
    case 22: return QStringLiteral("Time");
    case 23: return QStringLiteral("Time Stamp");
    case 101: return QStringLiteral("Attachment");
    case 102: return QStringLiteral("Complex Byte");
    case 103: return QStringLiteral("Complex Integer");
    case 104: return QStringLiteral("Complex Long");
    case 105: return QStringLiteral("Complex Single");
    case 106: return QStringLiteral("Complex Double");
    case 107: return QStringLiteral("Complex GUID");
    case 108: return QStringLiteral("Complex Decimal");
    case 109: return QStringLiteral("Complex Text");
    default: break;
    }
    // Codes without a case, such as 13, end here and give "Field type 13 unknown", so the result
    // is never empty.
    return QStringLiteral("Field type ") + QString::number(typeCode) + QStringLiteral(" unknown");
}

bool isNumericTypeName(const QString& typeName)
{
    // The match is exact and case-sensitive. Code 4 therefore counts as numeric as "Long Integer"
    // but not as "AutoNumber", and "Byte", "Decimal" and "Float" are not numeric either.
    static const QStringList numeric{QStringLiteral("Integer"), QStringLiteral("Long Integer"),
                                     QStringLiteral("Numeric"), QStringLiteral("Currency"),
                                     QStringLiteral("Single"),  QStringLiteral("Double")};
    return numeric.contains(typeName);
}

} // namespace vty::engines
