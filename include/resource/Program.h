// The program's own resources.
#pragma once

// Version
#define VERSION_MAJOR                        4
#define VERSION_MINOR                        0
#define VERSION_TEXT                         "4.0.0.0"

// Strings
#define IDS_PROGRAM_TITLE                    500
#define IDS_MODULE_NOT_FOUND                 1000
