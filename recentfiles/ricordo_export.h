/*
 * Marks the component's symbols as exported where RICORDO_LIBRARY is defined and as imported
 * everywhere else.
 */
#pragma once
#include <QtGlobal>

#if defined(RICORDO_LIBRARY)
#define RICORDO_EXPORT Q_DECL_EXPORT
#else
#define RICORDO_EXPORT Q_DECL_IMPORT
#endif
