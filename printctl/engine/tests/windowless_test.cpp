// The document and pagination need no window: every header of document/
// and pagination/, included as a user of them includes them, brings no
// header of Qt Widgets along, so that report generation and pagination
// compile without it. The owner window belongs to the windows that show the
// document (the preview keeps it, the print runs take it).

#include "document/engineutils.h"
#include "document/itemqueue.h"
#include "document/itemtags.h"
#include "document/pagearray.h"
#include "document/pageitems.h"
#include "document/printdocument.h"
#include "document/printerbackend.h"
#include "document/repeats.h"
#include "document/tablegeometry.h"
#include "document/textlayout.h"
#include "document/textmeasurer.h"
#include "pagination/columnfit.h"
#include "pagination/keptitems.h"
#include "pagination/paginationstate.h"
#include "pagination/paginator.h"
#include "pagination/partrules.h"
#include "pagination/rowcount.h"
#include "pagination/tablelayout.h"

// Every header of Qt Widgets includes its global header first.
#ifdef QTWIDGETSGLOBAL_H
constexpr bool kWidgetsHeaderIncluded = true;
#else
constexpr bool kWidgetsHeaderIncluded = false;
#endif

#include <gtest/gtest.h>

TEST(Windowless, TheDocumentAndPaginationHeadersIncludeNoWidgetsHeader)
{
    EXPECT_FALSE(kWidgetsHeaderIncluded) << "a header of document/ or pagination/ includes a Qt Widgets header";
}
