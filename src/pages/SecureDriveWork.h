// The secure drive's steps in the work of the feature confirmation page.
#pragma once

#include "platform/data/Data.h"
#include "toolkit/Wnd.h"

// Has the component make the drive on a thread of its own, while this thread's windows stay alive. The cryptographic
// provider holds the user's password for just that long. A request to quit or to close is passed on afterwards.
//
// The outcome is the component's error flag. Raises a failure to hand the password over or to take it back.
void CreateSecureDrive(CData& data, const CWnd& page);
