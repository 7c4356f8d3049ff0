// The page of the password reset file.
#pragma once

#define IDD_RESET_FILE                       123
#define IDC_RESET_WANTED                     260
#define IDC_RESET_INTRO                      261
#define IDC_RESET_PATH_LABEL                 262
#define IDC_RESET_PATH                       263
#define IDC_RESET_BROWSE                     264
// The intro and advice controls, 261 and 265, go with the strings 327 and 328.
#define IDC_RESET_ADVICE                     265
#define IDH_RESET_FILE                       6013
#define IDS_RESET_FILE_TITLE                 325
#define IDS_RESET_FILE_SUBTITLE              326
#define IDS_RESET_INTRO                      327
#define IDS_RESET_ADVICE                     328
#define IDS_RESET_DIALOG_TITLE               329
#define IDS_RESET_FILE_NAME                  330
#define IDS_RESET_FILE_KIND                  331
// Numbered near the texts for other empty fields, 360 in Secrets.h and 363 in Devices.h, not in
// this page's run of 325 to 331.
#define IDS_RESET_FILE_NAME_MISSING          362
