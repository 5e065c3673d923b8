#pragma once
// What a drag does: the left button copies, the right button moves.

#include <QString>

namespace vty::tree {

enum class DragMode { None, Copy, Move };

inline QString dragModeText(DragMode mode)
{
    switch (mode) {
    case DragMode::Copy:
        return QStringLiteral("Copy");
    case DragMode::Move:
        return QStringLiteral("Move");
    case DragMode::None:
        break;
    }
    return {};
}

} // namespace vty::tree
