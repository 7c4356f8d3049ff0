// What the file helper says.
#pragma once

#define IDS_OVERWRITE_QUESTION               184
#define IDS_FILE_NOT_FOUND                   205
#define IDS_FILE_READ_ONLY                   206
#define IDS_DRIVE_WRITE_PROTECTED            207
#define IDS_BAD_PATH                         208
#define IDS_CANNOT_MAKE_FILE                 209
// Also the number of IDC_RESET_PATH_LABEL in ResetFile.h, which does no harm: strings and controls
// are looked up separately.
#define IDS_WRONG_EXTENSION                  262
#define IDS_PRODUCT_FOLDER                   424
