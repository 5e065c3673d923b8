#pragma once
// The database layer in one include.
#include "catalog.h"
#include "cataloguewriter.h"
#include "daoerror.h"
#include "daotypes.h"
#include "datacontrol.h"
#include "database.h"
#include "dbengine.h"
#include "jetdialect.h"
#include "jetsql.h"
#include "recordset.h"
#include "transaction.h"
#include "lockwait.h"
