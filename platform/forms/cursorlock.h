// The cursor lock: hidden and pinned to the bottom-right corner of the desktop while locked.
// One state per process: locking what is locked and unlocking what is not do nothing.
// On X11 the pointer is held by a pointer grab (the X server drops it if the process dies);
// elsewhere only the override cursor and a move of the pointer. Called on the GUI thread; without
// a QGuiApplication only the state and the counts change.
#pragma once

namespace cursor {
void Lock();
void Unlock(); // shows the cursor and releases the clip
bool IsLocked();
// Counts of the locks and unlocks that took effect (tests check the balance).
int LockCount();
int UnlockCount();
} // namespace cursor
