// The start page, the rules for a new secret, the password page and the confirmation of the user key.
#pragma once

// The start page
#define IDD_START                            116
#define IDC_START_TITLE                      250
#define IDC_START_TEXT                       302
#define IDH_START                            6001
#define IDS_WELCOME                          107
#define IDS_REINITIALIZE_QUESTION            284
#define IDS_WELCOME_FEATURES                 380
#define IDS_WELCOME_NEW_USER                 383

// A new password
#define IDS_PASSWORDS_DIFFER                 199
// The passphrase texts lie 147 higher for the mismatch and the two lengths, as 347 does to 200,
// but only 3 higher for the refusals, as 625 does to 622. One secret's text cannot be computed
// from the other's.
#define IDS_PASSWORD_TOO_SHORT               200
#define IDS_PASSWORD_TOO_LONG                201
#define IDS_PASSWORD_CHARACTER_REFUSED       621
#define IDS_PASSWORD_REFUSED                 622
// Only the password has a separate text for the reason; the passphrase group below has no
// counterpart.
#define IDS_REFUSAL_REASON                   623
#define IDS_PASSWORD_RULES                   1234
#define IDS_COMPLEXITY_RULE                  1235

// A new passphrase
#define IDS_PASSPHRASES_DIFFER               346
#define IDS_PASSPHRASE_TOO_SHORT             347
#define IDS_PASSPHRASE_TOO_LONG              348
#define IDS_PASSPHRASE_CHARACTER_REFUSED     624
#define IDS_PASSPHRASE_REFUSED               625
#define IDS_PASSPHRASE_RULES                 1409

// The password page
#define IDD_SET_PASSWORD                     154
#define IDC_PASSWORD_INTRO                   626
#define IDC_NEW_PASSWORD                     627
#define IDC_CONFIRM_PASSWORD                 628
#define IDC_PASSWORD_RULES                   630
#define IDC_HIDE_TYPING                      880
#define IDH_SET_SECRET                       13002
// There are two intros, 352 and 930, just as PageFactory.cpp makes the password page for two ids,
// NewUserPassword and ChangedPassword.
#define IDS_NEW_PASSWORD_INTRO               352
#define IDS_SET_PASSWORD_TITLE               928
#define IDS_SET_PASSWORD_SUBTITLE            929
#define IDS_BACK_TO_PASSWORD_INTRO           930

// Both confirmation pages
#define IDD_CONFIRM                          124
// A change to these controls reaches both ConfirmUserKey and ConfirmFeatures. The texts are kept
// apart, for example the intro: 333 for the key, 108 for the features.
#define IDC_CONFIRM_INTRO                    243
#define IDC_CONFIRM_SUMMARY                  421
#define IDC_CONFIRM_PROBLEMS                 422
#define IDC_CONFIRM_PROBLEMS_HEADING         424
#define IDC_CONFIRM_BUSY                     448
#define IDC_CONFIRM_NOTICE_ICON              928
#define IDC_CONFIRM_NOTICE                   929
#define IDH_CONFIRM                          13100
#define IDS_CONFIRM_SUBTITLE                 305
#define IDS_WILL_USE_SMART_CARD              335
#define IDS_WILL_USE_DEVICE                  359
#define IDS_WILL_SYNCHRONIZE                 1498
#define IDS_SECURE_DRIVES_NOTICE             1485

// The confirmation of the user key
#define IDS_CONFIRM_KEY_TITLE                332
#define IDS_CONFIRM_KEY_INTRO                333
#define IDS_WILL_CREATE_KEY                  334
#define IDS_WILL_ENABLE_RESET                382
#define IDS_CONFIRM_KEY_BUSY                 560
// The features' subtitle is the next number, 1492 in Features.h, and 1493 follows below, so this
// short run spans two headers.
#define IDS_CONFIRM_KEY_SUBTITLE             1491
#define IDS_NO_WAY_BACK_NOTICE               1493
