// The pages on which a password or passphrase is proved, a passphrase is chosen, or one replaces the other.
#pragma once

// Proving the password
#define IDD_VERIFY_PASSWORD                  147
#define IDC_VERIFY_PASSWORD_INTRO            267
#define IDC_VERIFY_PASSWORD                  269
#define IDC_VERIFY_PASSWORD_WARNING          705
#define IDC_VERIFY_PASSWORD_WARNING_ICON     708
// The same number as IDH_USE_DEVICE in Devices.h, so both names stand for one help topic.
#define IDH_VERIFY_SECRET                    13004
#define IDS_PASSWORD_MISSING                 197
#define IDS_VERIFY_PASSWORD_INTRO            337
#define IDS_VERIFY_PASSWORD_TITLE            339
#define IDS_VERIFY_PASSWORD_SUBTITLE         340
// For a check that could not be carried out. A wrong password has its own texts in
// PlatformTexts.h, such as 3000.
#define IDS_PASSWORD_NOT_CHECKED             5413

// Proving the passphrase
#define IDD_VERIFY_PASSPHRASE                149
#define IDC_VERIFY_PASSPHRASE                280
#define IDC_VERIFY_PASSPHRASE_INTRO          281
#define IDC_HIDE_PASSPHRASE                  282
// Warning and icon are 3 apart on both proving pages: 705 and 708 for the password, 706 and 709
// here.
#define IDC_VERIFY_PASSPHRASE_WARNING        706
#define IDC_VERIFY_PASSPHRASE_WARNING_ICON   709
#define IDS_VERIFY_PASSPHRASE_TITLE          350
#define IDS_VERIFY_PASSPHRASE_SUBTITLE       351
#define IDS_PASSPHRASE_MISSING               360
// PageFactory.cpp makes the passphrase page for four ids, Reset, Backup, Feature and Sync, and
// there is an intro for each: 377, 395, 1458 and 1143.
#define IDS_RESET_PASSPHRASE_INTRO           377
#define IDS_BACKUP_PASSPHRASE_INTRO          395
#define IDS_PASSPHRASE_NOT_FOR_DEVICE        423
#define IDS_SYNC_PASSPHRASE_INTRO            1143
#define IDS_FEATURE_PASSPHRASE_INTRO         1458
#define IDS_PASSPHRASE_NOT_CHECKED           5414

// A new user's passphrase
#define IDD_SET_PASSPHRASE                   155
#define IDC_PASSPHRASE_INTRO                 631
#define IDC_NEW_PASSPHRASE                   632
#define IDC_CONFIRM_PASSPHRASE               633
#define IDC_HIDE_NEW_PASSPHRASE              634
#define IDC_PASSPHRASE_RULES                 636
// The intros 353 and 354 match the page ids SmartCardPassphrase and DevicePassphrase, which share
// one page class.
#define IDS_CARD_PASSPHRASE_INTRO            353
#define IDS_DEVICE_PASSPHRASE_INTRO          354
#define IDS_SET_PASSPHRASE_TITLE             932
#define IDS_SET_PASSPHRASE_SUBTITLE          933

// From the password to a device
#define IDD_TO_DEVICE                        151
#define IDC_TO_DEVICE_INTRO                  288
#define IDC_TO_DEVICE_PASSWORD               289
#define IDC_TO_DEVICE_PASSPHRASE             290
#define IDC_TO_DEVICE_HIDE_TYPING            291
#define IDC_TO_DEVICE_WARNING_ICON           292
#define IDC_TO_DEVICE_RULES                  293
#define IDC_TO_DEVICE_CONFIRMATION           294
#define IDC_TO_DEVICE_WARNING                883
#define IDH_CHANGE_SECRET                    13000
#define IDS_TO_DEVICE_TITLE                  371
#define IDS_TO_DEVICE_SUBTITLE               372
#define IDS_TO_SMART_CARD_INTRO              375
#define IDS_TO_DEVICE_INTRO                  376

// From a device to the password
#define IDD_TO_PASSWORD                      152
// From here to 301 each number is its counterpart on the to-device page plus 7, by position and
// not by name: 289 is the password there, 296 the passphrase here. The warnings break the step,
// with 883 and 884.
#define IDC_TO_PASSWORD_INTRO                295
#define IDC_TO_PASSWORD_PASSPHRASE           296
#define IDC_TO_PASSWORD_PASSWORD             297
#define IDC_TO_PASSWORD_HIDE_TYPING          298
#define IDC_TO_PASSWORD_WARNING_ICON         299
#define IDC_TO_PASSWORD_RULES                300
#define IDC_TO_PASSWORD_CONFIRMATION         301
#define IDC_TO_PASSWORD_WARNING              884
#define IDS_TO_PASSWORD_TITLE                373
#define IDS_TO_PASSWORD_SUBTITLE             374
