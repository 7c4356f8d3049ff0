// The feature page, the encrypted-folder page and the confirmation of the features.
#pragma once

// The feature page
#define IDD_FEATURES                         121
#define IDC_FEATURES_HINT                    101
// The numbers 285 to 287 are also strings in StartUp.h. That is no clash, because a control number
// belongs to its dialog and not to the string table.
#define IDC_FEATURES_NOTICE                  285
#define IDC_FEATURES_INTRO                   286
#define IDC_FEATURE_LIST                     287
#define IDH_FEATURES                         6004
#define IDS_FEATURES_HINT                    112
#define IDS_FEATURES_TITLE                   291
#define IDS_FEATURES_SUBTITLE                292
#define IDS_CHOOSE_A_FEATURE                 293
#define IDS_FEATURE_COLUMN                   365
#define IDS_FEATURE_STATUS_COLUMN            366
#define IDS_FEATURES_INTRO                   632
// Follows directly on IDS_DONE_OWN_CERTIFICATE, 831 in Finish.h. The string numbers run across the
// headers, so a free one cannot be told from this group alone.
#define IDS_CERTIFICATE_DUE_QUESTION         832

// The features and their states
#define IDS_FEATURE_SECURE_EMAIL             367
// The numbers 367 to 370 are consecutive, but IDS_FEATURE_OWN_CERTIFICATE is 821, so a feature's
// name cannot be found by adding an index to the first id.
#define IDS_FEATURE_ENCRYPTED_FOLDER         368
#define IDS_FEATURE_SECURE_DRIVE             369
#define IDS_FEATURE_ENHANCED_AUTH            370
// The states are scattered over 388, 406, 1020, 1021 and 5232, so each has to be chosen by name.
#define IDS_STATUS_NEEDS_ATTENTION           388
#define IDS_STATUS_IN_EMAIL_PROGRAM          406
#define IDS_FEATURE_OWN_CERTIFICATE          821
#define IDS_STATUS_NOT_SET_UP                1020
#define IDS_STATUS_SET_UP                    1021
#define IDS_STATUS_UNKNOWN                   5232

// The encrypted-folder page
#define IDD_ENCRYPTED_FOLDER                 215
#define IDC_FOLDER_INTRO                     858
#define IDC_ENCRYPT_FOLDER                   859
#define IDC_FOLDER_SHORTCUT                  860
#define IDC_SKIP_FOLDER                      862
#define IDC_SKIP_FOLDER_TEXT                 863
#define IDC_NO_ENCRYPTION_ICON               878
#define IDC_NO_ENCRYPTION                    879
#define IDH_ENCRYPTED_FOLDER                 6015
#define IDS_FOLDER_INTRO                     1390
#define IDS_SKIP_FOLDER_TEXT                 1391
#define IDS_FOLDER_SUBTITLE                  1392
#define IDS_ENCRYPTED_FOLDER_NAME            1401
#define IDS_SKIP_FOLDER_QUESTION             1407
#define IDS_FOLDER_SHORTCUT_TIP              1499

// The confirmation of the features
#define IDS_CONFIRM_FEATURES_INTRO           108
#define IDS_CONFIRM_FEATURES_BUSY            109
#define IDS_WILL_SKIP_FOLDER                 212
// Only the texts are here. The dialog and its controls are IDD_CONFIRM and the IDC_CONFIRM ids in
// UserKey.h, which both confirmation pages use.
#define IDS_CONFIRM_FEATURES_TITLE           304
#define IDS_WILL_SET_UP_FOLDER               306
#define IDS_CANNOT_BE_DONE                   307
#define IDS_WILL_USE_PASSWORD                400
#define IDS_WILL_UPDATE_DRIVES               806
#define IDS_WILL_SET_CERTIFICATE             820
#define IDS_CONFIRM_FEATURES_SUBTITLE        1492
#define IDS_WILL_SET_UP_EMAIL                5362
#define IDS_PASSWORD_NOT_TAKEN_BACK          5381
#define IDS_WILL_CATCH_UP_DRIVES             5405
#define IDS_WILL_FINISH_LEFT_DRIVES          5406
