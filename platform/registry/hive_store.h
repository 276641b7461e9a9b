// Where the hives live and how they are read and changed. Every change takes the exclusive lock
// on "<root>/.lock", reads the file afresh, changes it, writes a temporary file and renames it over
// the hive, so writers in several processes never lose each other's changes and a reader always
// sees a whole file. Reads keep the last parsed file and reuse it while the file is unchanged.
#pragma once

#include "registry/hive_data.h"
#include "registry/registry.h"

#include <functional>
#include <memory>

namespace reg::detail {

QString HiveFilePath(Hive hive);
// The hive as it is on disk; empty when the file is missing or unreadable.
std::shared_ptr<const HiveData> Snapshot(Hive hive);
// Applies change to the current contents; change returns whether it modified anything, and only
// then is the file written. False when the hive cannot be read, locked or written.
bool Edit(Hive hive, const std::function<bool(HiveData&)>& change);

} // namespace reg::detail
