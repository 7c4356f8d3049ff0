// The secure drive. Its pages' contents and texts are its component's.
#pragma once

#define IDD_SECURE_DRIVE                     131
#define IDS_DRIVE_IN_USE                     401
