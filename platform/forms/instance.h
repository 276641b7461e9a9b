// Process and module facts that the forms layer answers.
#pragma once

#include <QString>

// Whether another process already holds the component folder's instance lock (an flock on
// "<folder>/.instance.lock"). The first call takes the lock for this process (kept while the
// process runs); later calls in the same process answer false; a call that finds the lock held
// elsewhere tries again next time. A folder where no lock can be taken answers false.
bool PrevInstance(const QString& componentFolder);

// The folder of the library file that holds the given address (dladdr), without a trailing slash.
QString ModuleFolder(const void* addressInModule);
