#pragma once

// The settings database layer in one include: OpenDatabase, Database, Recordset, Error and the
// settings database's name, path and shown-classes query.

#include "storage/dao/Database.h"
#include "storage/dao/Error.h"
#include "storage/dao/Recordset.h"
#include "storage/dao/SettingsDatabase.h"
